#include "cli/InputCollector.h"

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
    const QString suffix = core::paths::extension(core::paths::fileName(argument)).toLower();
    return suffix == project::texts::kProjectExtension || suffix == project::texts::kPlaylistExtension;
}

core::Result<> InputCollector::add(const QString& argument)
{
    if (argument == QLatin1String("-")) {
        entries_.append(argument);
        return {};
    }
    const core::files::FileFacts facts = core::files::factsOf(argument);
    if (facts.isDir) {
        QSet<QString> visited;
        const qsizetype before = entries_.size();
        addFolder(argument, visited);
        // One sorted list of the folder's files, its subfolders' among them.
        std::sort(entries_.begin() + before, entries_.end());
        return {};
    }
    if (isProjectFile(argument) && facts.exists) {
        project::ProjectFileContents contents = project::ProjectFile::read(argument);
        if (!contents)
            return core::Result<>::failure(
                QString(contents.reason()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        entries_ += std::move(contents).value();
        return {};
    }
    entries_.append(argument);
    return {};
}

QList<QPair<QString, QString>> InputCollector::addList(const QByteArray& list, bool nulSeparated)
{
    QList<QPair<QString, QString>> failures;
    const char separator = nulSeparated ? '\0' : '\n';
    for (QByteArray line : list.split(separator)) {
        if (!nulSeparated && line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // A listed "-" is a file of that name, not standard input.
        const QString name = line == "-" ? QStringLiteral("./-") : core::fileNames::fromBytes(line);
        if (const core::Result<> added = add(name); !added)
            failures.append({name, added.reason()});
    }
    return failures;
}

void InputCollector::addFolder(const QString& folder, QSet<QString>& visited)
{
    // A folder reached again through a link is listed once.
    const QString canonical = core::files::canonicalPath(folder);
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);
    for (const QString& path : core::files::entryPaths(folder)) {
        const QString name = core::paths::fileName(path);
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const core::files::FileFacts facts = core::files::factsOf(path);
        if (facts.isDir) {
            if (recursive_)
                addFolder(path, visited);
            continue;
        }
        // Whatever has the extension is an entry, so that one that cannot be read is reported.
        if (core::paths::extension(name).compare(folderExtension_, Qt::CaseInsensitive) == 0)
            entries_.append(path);
    }
}

} // namespace tf::cli
