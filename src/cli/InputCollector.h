#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tf::cli {

// Turns the INPUT arguments of a conversion into the entries it works on, in order: a file as
// it is; a folder's files with the extension the conversion reads (any letter case, sorted by
// name, hidden ones left out; with recursive its subfolders' too); a project file (.klt or
// .m3u) its entries; "-" itself (audio on standard input). Names are carried as the bytes the
// file system gave (see core::fileNames), so a file whose name is not UTF-8 is listed like any
// other.
class InputCollector
{
public:
    InputCollector(QString folderExtension, bool recursive);

    // Adds the entries of one argument; a failure (a project that cannot be read) says why
    // and adds nothing.
    core::Result<> add(const QString& argument);
    // Adds the names of a list (--files-from), one a line or NUL-separated; each is added as
    // an argument is. Returns the names whose project could not be read, with the reason.
    QList<QPair<QString, QString>> addList(const QByteArray& list, bool nulSeparated);
    const QStringList& entries() const { return entries_; }

    // Whether argument names a project file by its extension.
    static bool isProjectFile(const QString& argument);

private:
    void addFolder(const QString& folder, QSet<QString>& visited);

    QString folderExtension_;
    bool recursive_;
    QStringList entries_;
};

} // namespace tf::cli
