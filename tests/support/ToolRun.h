#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tf {
namespace core {
class AtomicOutput;
}
} // namespace tf

namespace tf::test {

// Runs a command-line tool and waits for it (two minutes at most). Its exit code; -1 when it
// could not be started, did not end or crashed. Its standard output goes into *out.
int runTool(const QString& program, const QStringList& args, QByteArray* out = nullptr);

// True when the tool ran and ended with code 0.
inline bool toolSucceeds(const QString& program, const QStringList& args)
{
    return runTool(program, args) == 0;
}

// Runs a tool; its standard output, or a null array when it could not be started or failed,
// with the reason (its standard error) in *error.
QByteArray toolOutput(const QString& program, const QStringList& args, QString* error = nullptr);

// Runs a tool whose argument "{out}" names a scratch file, then copies what it wrote into
// output. False when the tool fails or the copy cannot be written.
bool runToolInto(const QString& program, QStringList args, core::AtomicOutput& output);

} // namespace tf::test
