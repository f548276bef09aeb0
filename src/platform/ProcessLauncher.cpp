#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace tf::platform {

LaunchResult ProcessLauncher::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return {false, QStringLiteral("No program to start")};
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return {false, process.errorString()};
    return {true, {}};
}

} // namespace tf::platform
