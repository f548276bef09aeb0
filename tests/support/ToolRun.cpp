/*
 * Runs external tools for tests through QProcess and reports in one of three ways: an exit code,
 * the standard output of a successful run, or a file the tool writes that is then copied into an
 * AtomicOutput.
 */
#include "ToolRun.h"

#include "core/AtomicOutput.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tf::test {

int runTool(const QString& program, const QStringList& args, QByteArray* out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
    // 5 s to start and 2 min to finish; a failed start or a run that overruns gives -1.
    if (!p.waitForStarted(5000) || !p.waitForFinished(120000))
        return -1;
    if (out)
        *out = p.readAllStandardOutput();
    // A crash counts as -1, even though exitCode would report some value.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray toolOutput(const QString& program, const QStringList& args, QString* error)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = program + QStringLiteral(" could not be started");
        return {};
    }
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    QByteArray out = p.readAllStandardOutput();
    // A successful run with no output still returns a non-null empty array, so callers can tell
    // success from failure with isNull.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

bool runToolInto(const QString& program, QStringList args, core::AtomicOutput& output)
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("out"));
    // Every "{out}", also inside a longer argument, becomes the scratch path.
    args.replaceInStrings(QStringLiteral("{out}"), path);
    if (!toolSucceeds(program, args))
        return false;
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    // The scratch folder and its file are removed when scratch goes out of scope, after the copy.
    return output.device().write(bytes) == bytes.size() && output.device().flush();
}

} // namespace tf::test
