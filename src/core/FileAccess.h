#pragma once

#include "core/Result.h"

#include <QFile>
#include <QString>
#include <QStringList>

// The program's way to the file system for every name a user can point at. A name reaches the
// system as core::fileNames::toBytes(name), so a file whose name is not valid UTF-8 (which Qt's
// own file classes read as a different, missing name or leave out of a listing) is found,
// opened and listed like any other.
namespace tf::core::files {

// Whether the text can name a file at all: not empty, and no NUL in it (the system would cut
// the name there and reach another file). Every function here treats such a name as missing.
bool canName(const QString& path);

// What stat(2) says of a path, links followed.
struct FileFacts
{
    bool exists = false;
    bool isFile = false; // a regular file
    bool isDir = false;
    qint64 size = -1;
};

FileFacts factsOf(const QString& path);

// Opens an existing file (ReadOnly or ReadWrite; WriteOnly creates and truncates) on a
// descriptor that the QFile owns from then on. A folder is refused. The failure's reason is
// the system's.
Result<> open(QFile& file, const QString& path, QIODevice::OpenMode mode);

// The paths of what a folder holds ('.' and '..' left out) as folder + '/' + name, sorted by
// name; empty when the folder cannot be read.
QStringList entryPaths(const QString& folder);

// The absolute path with every link, '.' and '..' resolved, or "" when the path does not exist.
QString canonicalPath(const QString& path);

} // namespace tf::core::files
