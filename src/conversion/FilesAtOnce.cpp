/*
 * Picks how many files to convert at once from the processor count Qt reports.
 */
#include "conversion/FilesAtOnce.h"

#include <QThread>

#include <algorithm>

namespace tf::conversion {

int filesAtOnceOnThisMachine()
{
    const int processors = QThread::idealThreadCount();
    // Eight processors give 7, two give 2, and a count below one still gives 1.
    return processors > 2 ? processors - 1 : std::max(processors, 1);
}

} // namespace tf::conversion
