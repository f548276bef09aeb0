#pragma once

#include <QString>
#include <QStringList>

namespace tf {
class AtomicOutput;
}

namespace tf::fake {

// Runs a command-line codec whose argument "{out}" names a scratch file, then copies what it
// wrote into output. False when the tool fails or the copy cannot be written.
bool runToolInto(const QString& program, QStringList args, AtomicOutput& output);

} // namespace tf::fake
