/*
 * Starts a program detached through QProcess. An empty program is refused before QProcess is
 * asked, and a failed start returns QProcess's error text.
 */
#include "platform/ProcessLauncher.h"

#include <QProcess>

namespace tf::platform {

core::Result<> ProcessLauncher::start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty())
        return core::Result<>::failure(QStringLiteral("No program to start"));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With standard input at the null device, the started program cannot read from this program's
    // input.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return core::Result<>::failure(process.errorString());
    return {};
}

} // namespace tf::platform
