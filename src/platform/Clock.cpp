/*
 * Reads std::chrono::steady_clock and truncates its time since epoch to whole milliseconds.
 */
#include "platform/Clock.h"

#include <chrono>

namespace tf::platform {

qint64 SteadyClock::tickMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace tf::platform
