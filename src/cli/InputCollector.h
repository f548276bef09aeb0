#pragma once

#include "cli/NameList.h"
#include "core/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace tf::cli {

// Turns the INPUT arguments of a conversion and the names of its lists (--files-from) into the
// entries it works on, in the order they were added: a file as it is; a folder's files with
// the extension the conversion reads (any letter case, sorted by name, hidden ones left out;
// with recursive its subfolders' too); a project file (.klt, .m3u or .m3u8) its entries; "-"
// itself (audio on standard input). A list's names are taken as they arrive (see NameList),
// each as an argument is, so that an endless list is worked on in bounded memory. Names are
// carried as the bytes the file system gave (see core::fileNames), so a file whose name is not
// UTF-8 is listed like any other.
class InputCollector
{
public:
    InputCollector(QString folderExtension, bool recursive);

    // Adds the entries of one argument; a failure (a project that cannot be read) says why
    // and adds nothing.
    core::Result<> add(const QString& argument);
    // Adds an INPUT read as a stream ("-", a pipe) as the one entry it is.
    void addStream(const QString& argument);
    // Adds a list of names, whose names come after what was added before.
    void addList(std::unique_ptr<NameList> list);

    // What next() found.
    struct Pulled
    {
        enum class Kind
        {
            Entry,   // entry: the next entry; listed: one of a list's names gave it
            Address, // entry: a playlist's address of another scheme (http://...): no local file
            Problem, // reason: a list or a listed name that gives no entries, named, and why
            Again,   // some of a list has been read; ask again
            Wait,    // a list has nothing to read now: ask again once waitingDescriptor() can be read
            End,     // every entry has been taken
        };
        Kind kind = Kind::End;
        QString entry;
        QString reason;
        bool listed = false;
    };
    // Never waits for a list.
    Pulled next();
    // The list whose descriptor next() waits for after Kind::Wait.
    int waitingDescriptor() const;
    // The entries of the arguments added so far, not yet taken: known before the start, unlike
    // the names of a list.
    QStringList argumentEntries() const;
    // How many entries are known and not yet taken; whether a list may give more.
    qsizetype entriesLeft() const;
    bool listsLeft() const;

    // Whether argument names a project file by its extension.
    static bool isProjectFile(const QString& argument);

private:
    struct Entry
    {
        QString path;
        bool address = false;
        bool listed = false;
    };
    // The entries of an argument, or of a list's name: their own, or a list's.
    struct Source
    {
        std::deque<Entry> entries;
        std::unique_ptr<NameList> list; // its names, once entries have been taken
    };
    // The entries of one argument appended to into.
    core::Result<> expand(const QString& argument, std::deque<Entry>& into);
    void addFolder(const QString& folder, QSet<QString>& visited, QStringList& into);

    QString folderExtension_;
    bool recursive_;
    std::deque<Source> sources_;
};

} // namespace tf::cli
