#pragma once

namespace tf::conversion {

// How many files a conversion converts at once on this machine: one per processor it may run
// on, one of them left to the window beyond two.
int filesAtOnceOnThisMachine();

} // namespace tf::conversion
