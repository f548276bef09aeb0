#pragma once

#include <QString>

namespace tf::texts {

// The program's file description: the title of its message boxes.
inline QString programTitle()
{
    return QStringLiteral("Kaltun Tunefold 1.6");
}
inline QString alreadyRunning()
{
    return QStringLiteral("Kaltun Tunefold 1.6 is already running.");
}
inline QString bannerText()
{
    return QStringLiteral("Kaltun Tunefold");
}

} // namespace tf::texts
