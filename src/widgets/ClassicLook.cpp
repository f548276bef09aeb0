/*
 * Builds Arial fonts, bold or normal; both public functions start from the same font and differ
 * only in setting the size in points or in pixels.
 */
#include "widgets/ClassicLook.h"

namespace tf::widgets {

namespace {
QFont arialOf(FontWeight weight)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(weight == FontWeight::Bold);
    return font;
}
} // namespace

QFont arial(qreal points, FontWeight weight)
{
    QFont font = arialOf(weight);
    font.setPointSizeF(points);
    return font;
}

QFont arialPixels(int pixels, FontWeight weight)
{
    QFont font = arialOf(weight);
    font.setPixelSize(pixels);
    return font;
}

} // namespace tf::widgets
