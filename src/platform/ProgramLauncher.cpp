#include "platform/ProgramLauncher.h"

#include "platform/ExecLine.h"

namespace tf::platform {

LaunchResult ProgramLauncher::startCommandLine(const QString& commandLine)
{
    const std::optional<QStringList> parts = splitExecLine(commandLine);
    if (!parts)
        return {false, QStringLiteral("Unbalanced quote in command line")};
    if (parts->isEmpty())
        return {false, QStringLiteral("Empty command line")};
    return start(parts->first(), parts->mid(1));
}

} // namespace tf::platform
