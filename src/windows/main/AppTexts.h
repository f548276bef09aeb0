#pragma once

#include "core/ProgramIdentity.h"

#include <QString>

namespace tf::texts {

// The program's file description: the title of its message boxes.
inline QString programTitle()
{
    return QStringLiteral(TUNEFOLD_PROGRAM_TITLE);
}
inline QString alreadyRunning()
{
    return QStringLiteral(TUNEFOLD_PROGRAM_TITLE " is already running.");
}
inline QString bannerText()
{
    return QStringLiteral(TUNEFOLD_PRODUCT_NAME);
}

} // namespace tf::texts
