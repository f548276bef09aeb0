/*
 * Splits a command line into a program and its arguments and hands them to the launcher's start().
 */
#include "platform/ProgramLauncher.h"

#include "platform/ExecLine.h"

namespace tf::platform {

core::Result<> ProgramLauncher::startCommandLine(const QString& commandLine)
{
    // No result means an unbalanced quote. An empty list means the line held nothing to run.
    const std::optional<QStringList> parts = splitExecLine(commandLine);
    if (!parts)
        return core::Result<>::failure(QStringLiteral("Unbalanced quote in command line"));
    if (parts->isEmpty())
        return core::Result<>::failure(QStringLiteral("Empty command line"));
    return start(parts->first(), parts->mid(1));
}

} // namespace tf::platform
