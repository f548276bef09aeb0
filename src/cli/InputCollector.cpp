/*
 * Turns arguments and lists of names into a queue of sources, each holding a deque of entries and,
 * optionally, a list whose names are expanded into that same deque as they arrive. add, addStream
 * and addList append sources. next takes from the front source: it drains its entries before
 * pulling one more name from its list, and drops the source once both are spent. Arguments and
 * listed names both go through expand, so a folder or project named in a list is opened just as
 * one given on the command line is. next never blocks; it hands Again or Wait back to the caller,
 * and waitingDescriptor tells which descriptor to watch.
 */
#include "cli/InputCollector.h"

#include "cli/Console.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/FilePaths.h"
#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"

#include <algorithm>

namespace tf::cli {

InputCollector::InputCollector(QString folderExtension, bool recursive)
    : folderExtension_(std::move(folderExtension)), recursive_(recursive)
{
}

bool InputCollector::isProjectFile(const QString& argument)
{
    // The extension is lowered so that any letter case of the project extension matches; playlists
    // are left to ProjectFile::isPlaylist.
    const QString suffix = core::paths::extension(core::paths::fileName(argument)).toLower();
    return suffix == project::texts::kProjectExtension || project::ProjectFile::isPlaylist(argument);
}

core::Result<> InputCollector::add(const QString& argument)
{
    // Entries after a list are a source of their own, taken once the list has ended.
    if (sources_.empty() || sources_.back().list)
        sources_.emplace_back();
    return expand(argument, sources_.back().entries);
}

void InputCollector::addStream(const QString& argument)
{
    if (sources_.empty() || sources_.back().list)
        sources_.emplace_back();
    // expand is bypassed, so a stream's name is never looked at as a folder or project file.
    sources_.back().entries.push_back({argument});
}

void InputCollector::addList(std::unique_ptr<NameList> list)
{
    // A list always opens a new source, so entries queued earlier come out before any of its
    // names, and a later add opens yet another source because this one has a list.
    sources_.emplace_back();
    sources_.back().list = std::move(list);
}

core::Result<> InputCollector::expand(const QString& argument, std::deque<Entry>& into)
{
    // "-" is queued as itself before the file system is asked about it.
    if (argument == QLatin1String("-")) {
        into.push_back({argument});
        return {};
    }
    const core::files::FileFacts facts = core::files::factsOf(argument);
    if (facts.isDir) {
        // visited lives for one argument only: links cannot loop within a folder, but a folder
        // given as two arguments is listed twice.
        QSet<QString> visited;
        QStringList files;
        addFolder(argument, visited, files);
        // One sorted list of the folder's files, its subfolders' among them.
        std::sort(files.begin(), files.end());
        for (QString& file : files)
            into.push_back({std::move(file)});
        return {};
    }
    // A project name that does not exist falls through to become a plain entry, so its absence is
    // reported when that entry is worked on.
    if (isProjectFile(argument) && facts.exists) {
        project::ProjectFileContents contents = project::ProjectFile::read(argument);
        // On failure nothing has been pushed yet, so into is unchanged; line breaks in the reason
        // become spaces so the message stays on one line.
        if (!contents)
            return core::Result<>::failure(
                QString(contents.reason()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        const bool playlist = project::ProjectFile::isPlaylist(argument);
        for (QString& entry : std::move(contents).value()) {
            // Only a playlist's entries can be addresses; a project's entries are always paths.
            const bool address = playlist && project::ProjectFile::isAddress(entry);
            into.push_back({std::move(entry), address});
        }
        return {};
    }
    into.push_back({argument});
    return {};
}

InputCollector::Pulled InputCollector::next()
{
    using Kind = Pulled::Kind;
    while (!sources_.empty()) {
        Source& source = sources_.front();
        // Entries are drained before the list is asked for another name, so at most one listed
        // name's expansion is held at a time.
        if (!source.entries.empty()) {
            Entry entry = std::move(source.entries.front());
            source.entries.pop_front();
            return {entry.address ? Kind::Address : Kind::Entry, std::move(entry.path), QString(),
                    entry.listed};
        }
        if (!source.list) {
            sources_.pop_front();
            continue;
        }
        NameList::Item item = source.list->next();
        switch (item.kind) {
        case NameList::Item::Kind::Name: {
            // A listed "-" is a file of that name, not standard input.
            const QString name =
                item.name == "-" ? QStringLiteral("./-") : core::fileNames::fromBytes(item.name);
            // source.entries is empty here (checked above), so the marking loop that follows
            // touches only this name's entries.
            if (const core::Result<> added = expand(name, source.entries); !added)
                return {Kind::Problem, QString(),
                        Console::shown(name) + QStringLiteral(": ") + added.reason()};
            for (Entry& entry : source.entries)
                entry.listed = true;
            continue;
        }
        // The list stays in place; NameList passes over the rest of the long name, and the next
        // call goes on after it.
        case NameList::Item::Kind::TooLong:
            return {Kind::Problem, QString(),
                    QStringLiteral("%1: a name of %2 bytes or more is left out: %3...")
                        .arg(source.list->shownName())
                        .arg(NameList::kMaxNameBytes)
                        .arg(Console::shown(core::fileNames::fromBytes(item.name)))};
        case NameList::Item::Kind::Again:
            return {Kind::Again, QString(), QString()};
        case NameList::Item::Kind::Wait:
            return {Kind::Wait, QString(), QString()};
        // The source is dropped (its entries are already empty), so the next call moves on to
        // later sources.
        case NameList::Item::Kind::Failed: {
            Pulled failed{Kind::Problem, QString(),
                          source.list->shownName() + QStringLiteral(" cannot be read: ") + item.reason};
            sources_.pop_front();
            return failed;
        }
        case NameList::Item::Kind::End:
            sources_.pop_front();
            continue;
        }
    }
    return {Kind::End, QString(), QString()};
}

int InputCollector::waitingDescriptor() const
{
    // Wait only comes from the front source's list, so its descriptor is the one to watch; -1 when
    // the front has no list.
    return !sources_.empty() && sources_.front().list ? sources_.front().list->descriptor() : -1;
}

QStringList InputCollector::argumentEntries() const
{
    QStringList entries;
    for (const Source& source : sources_) {
        // A source with a list holds only entries expanded from its names, which are not known
        // before the start.
        if (source.list)
            continue;
        for (const Entry& entry : source.entries)
            entries.append(entry.path);
    }
    return entries;
}

qsizetype InputCollector::entriesLeft() const
{
    qsizetype count = 0;
    // Entries already expanded from a list's names are counted too.
    for (const Source& source : sources_)
        count += qsizetype(source.entries.size());
    return count;
}

bool InputCollector::listsLeft() const
{
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const Source& source) { return bool(source.list); });
}

void InputCollector::addFolder(const QString& folder, QSet<QString>& visited, QStringList& into)
{
    // A folder reached again through a link is listed once.
    const QString canonical = core::files::canonicalPath(folder);
    // A folder with no canonical path, or one already visited, is passed over.
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    for (const QString& path : core::files::entryPaths(folder)) {
        const QString name = core::paths::fileName(path);
        // A leading dot hides folders as well, so hidden subfolders are never entered.
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const core::files::FileFacts facts = core::files::factsOf(path);
        if (facts.isDir) {
            if (recursive_)
                addFolder(path, visited, into);
            continue;
        }
        // Whatever has the extension is an entry, so that one that cannot be read is reported.
        if (core::paths::extension(name).compare(folderExtension_, Qt::CaseInsensitive) == 0)
            into.append(path);
    }
}

} // namespace tf::cli
