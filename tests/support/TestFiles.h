#pragma once

#include <QByteArray>
#include <QString>

namespace tf::test {

// The whole content of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

} // namespace tf::test
