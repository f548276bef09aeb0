#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tf::test {

// The whole content of a file; empty when it cannot be read.
QByteArray fileContents(const QString& path);

// The names of the files in dir, hidden ones too, by name.
QStringList filesIn(const QString& dir);

// The names of everything in dir (files, folders, links), hidden ones too, by name.
QStringList everythingIn(const QString& dir);

} // namespace tf::test
