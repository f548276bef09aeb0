// The project file reader: bytes in any encoding, any line ends, NULs, long lines.
#include "project/ProjectFile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = tf::project::ProjectFile::splitLines(tf::project::ProjectFile::decode(bytes));
    // What is written back reads back the same (entries without line breaks).
    QStringList clean;
    for (const QString& l : lines)
        if (!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')))
            clean.append(l);
    const QStringList again = tf::project::ProjectFile::splitLines(
        tf::project::ProjectFile::decode(tf::project::ProjectFile::encode(clean)));
    if (again != clean && !(clean.size() == 1 && clean[0].isEmpty()))
        __builtin_trap();
    return 0;
}
