/*
 * Blocks the caller for a given time while a nested event loop keeps handling events.
 */
#include "core/EventWait.h"

#include <QTimer>

#include <cmath>

namespace tf::core {

void waitSeconds(double seconds)
{
    // The negated test also returns at once on NaN, which fails every comparison.
    if (!(seconds > 0))
        return;
    const double ms = std::ceil(seconds * 1000.0);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Clamps large waits so the cast to int cannot overflow.
    timer.start(ms > 2e9 ? 2000000000 : static_cast<int>(ms));
    loop.exec();
}

} // namespace tf::core
