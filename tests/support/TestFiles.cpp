#include "TestFiles.h"

#include <QFile>

namespace tf::test {

QByteArray fileContents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tf::test
