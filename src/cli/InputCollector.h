#pragma once

#include "core/Result.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace tf::cli {

// Turns the INPUT arguments of a conversion into the entries it works on, in order: a file as
// it is; a folder's files with the extension the conversion reads (any letter case, sorted by
// name, hidden ones left out; with recursive its subfolders' too); a project file (.klt or
// .m3u) its entries; "-" the paths on standard input, one a line or NUL-separated.
class InputCollector
{
public:
    InputCollector(QString folderExtension, bool recursive, bool nulSeparated, std::FILE* in = stdin);

    // Adds the entries of one argument; a failure (a project or standard input that cannot be
    // read) says why and adds nothing.
    core::Result<> add(const QString& argument);
    const QStringList& entries() const { return entries_; }

    // Whether argument names a project file by its extension.
    static bool isProjectFile(const QString& argument);

private:
    void addFolder(const QString& folder);
    core::Result<> addStandardInput();

    QString folderExtension_;
    bool recursive_;
    bool nulSeparated_;
    std::FILE* in_;
    bool stdinRead_ = false;
    QStringList entries_;
};

} // namespace tf::cli
