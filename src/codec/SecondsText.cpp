/*
 * Integer division drops fractions: 59999 ms shows as 59, never rounded up.
 */
#include "codec/SecondsText.h"

namespace tf::codec {

QString secondsText(qint64 elapsedMs, qint64 lengthMs)
{
    return QString::number(elapsedMs / 1000) + QStringLiteral(" / ") + QString::number(lengthMs / 1000);
}

} // namespace tf::codec
