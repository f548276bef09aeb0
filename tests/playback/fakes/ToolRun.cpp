/*
 * Runs a command-line codec into a scratch directory and copies the file it wrote into an
 * AtomicOutput's device.
 */
#include "ToolRun.h"

#include "core/AtomicOutput.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tf::fake {

// args is taken by value, so the placeholder replacement stays local. Success needs a normal exit
// with code 0 within 60 seconds, a readable file, every byte written and a successful flush.
bool runToolInto(const QString& program, QStringList args, AtomicOutput& output)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("out"));
    args.replaceInStrings(QStringLiteral("{out}"), path);
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    return output.device().write(bytes) == bytes.size() && output.device().flush();
}

} // namespace tf::fake
