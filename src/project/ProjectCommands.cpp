#include "project/ProjectCommands.h"

#include "core/FileAccess.h"
#include "core/FileNameBytes.h"
#include "core/FilePaths.h"
#include "core/ProgramIdentity.h"
#include "project/ContainmentIndex.h"
#include "project/ProjectFile.h"
#include "project/ProjectTexts.h"

#include <QFileInfo>

#include <algorithm>

namespace tf::project {

namespace {

constexpr int kProjectFilterIndex = 2;

// Below this many names a scan of the list per name is cheaper than building an index.
constexpr qsizetype kIndexThreshold = 8;

bool anyEntryContains(const QStringList& entries, const QString& path)
{
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& e) { return e.contains(path); });
}

} // namespace

ProjectCommands::ProjectCommands(project::ProjectList& list, state::AppState& state, CommonDialog& dialog,
                                 platform::MessageBoxes& boxes)
    : list_(list), state_(state), dialog_(dialog), boxes_(boxes)
{
}

bool ProjectCommands::listLocked() const
{
    return state_.activeRuns > 0;
}

void ProjectCommands::addFiles()
{
    state_.lastAddedPath.clear();
    dialog_.setFileName(QString());
    dialog_.setFilter(texts::kAddFilter);
    const QStringList chosen = dialog_.chooseFilesToOpen();
    tellNamesOutOfReach();
    if (chosen.isEmpty())
        return;
    if (chosen.size() == 1) {
        addSelection(chosen);
        return;
    }
    // Each name goes in as its folder, a separator and the name; the separator goes in also
    // after a root folder's own '/', as the add rule has it.
    QStringList paths;
    paths.reserve(chosen.size());
    for (const QString& p : chosen) {
        const QFileInfo file(p);
        paths.append(file.path() + QLatin1Char('/') + file.fileName());
    }
    addSelection(paths);
}

void ProjectCommands::tellNamesOutOfReach()
{
    const QStringList names = dialog_.namesOutOfReach();
    if (names.isEmpty())
        return;
    QStringList lines;
    for (const QString& name : names)
        lines.append(texts::kNameNotUtf8.arg(core::fileNames::shown(name)));
    boxes_.show(lines.join(QLatin1Char('\n')), core::kProgramTitle, platform::MsgIcon::Warning);
}

bool ProjectCommands::isAudioFile(const QString& path)
{
    const QString ext = core::paths::extension(path).toLower();
    return (ext == texts::kWavExtension || ext == texts::kMp3Extension) && core::paths::fileExists(path);
}

QStringList ProjectCommands::audioFilesIn(const QString& folder)
{
    QStringList files = core::files::entryPaths(folder);
    files.removeIf([](const QString& path) { return !isAudioFile(path); });
    return files;
}

void ProjectCommands::addDroppedFiles(const QStringList& paths)
{
    state_.lastAddedPath.clear();
    appendUnlessContained(existingAudioFiles(paths));
}

int ProjectCommands::openGivenFiles(const QStringList& paths)
{
    // A project cannot replace the list while a run walks it: it waits for the run's end, and so
    // do the files handed over after it, which it would otherwise replace.
    if (!waitingGivenFiles_.isEmpty() ||
        (listLocked() && std::any_of(paths.cbegin(), paths.cend(), acceptedProjectName))) {
        waitingGivenFiles_.append(paths);
        return -1;
    }
    return openGivenFilesNow(paths);
}

void ProjectCommands::openWaitingGivenFiles()
{
    // Opening one may show a message, and a run may start from the menu meanwhile.
    while (!waitingGivenFiles_.isEmpty() && !listLocked())
        openGivenFilesNow(waitingGivenFiles_.takeFirst());
}

int ProjectCommands::openGivenFilesNow(const QStringList& paths)
{
    state_.lastAddedPath.clear();
    const auto project = std::find_if(paths.crbegin(), paths.crend(), acceptedProjectName);
    const bool replaced = project != paths.crend() && openProjectFile(*project);
    const int before = replaced ? 0 : list_.count();
    addSelection(existingAudioFiles(paths));
    return list_.count() > before ? before : -1;
}

QStringList ProjectCommands::existingAudioFiles(const QStringList& paths)
{
    QStringList audio;
    for (const QString& p : paths) {
        if (isAudioFile(p))
            audio.append(p);
        else if (core::files::factsOf(p).isDir)
            audio.append(audioFilesIn(p));
    }
    return audio;
}

void ProjectCommands::addSelection(const QStringList& paths)
{
    if (paths.size() != 1) {
        appendUnlessContained(paths);
        return;
    }
    const QString& path = paths.first();
    if (anyEntryContains(list_.entries(), path))
        return;
    list_.append(path);
    state_.lastAddedPath = path;
    state_.canUndoAdd = true;
}

void ProjectCommands::appendUnlessContained(const QStringList& paths)
{
    // Names appended earlier in the same selection count as entries for the later names.
    QStringList accepted;
    if (paths.size() < kIndexThreshold) {
        QStringList current = list_.entries();
        for (const QString& p : paths) {
            if (!anyEntryContains(current, p)) {
                current.append(p);
                accepted.append(p);
            }
        }
    } else {
        ContainmentIndex index(list_.entries());
        for (const QString& p : paths) {
            if (!index.anyContains(p)) {
                index.add(p);
                accepted.append(p);
            }
        }
    }
    list_.appendMany(accepted);
}

void ProjectCommands::newProject()
{
    if (listLocked())
        return;
    if (boxes_.show(texts::kNewProjectQuestion, texts::kNewProjectTitle, platform::MsgIcon::Question,
                    platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    list_.clear();
    state_.lastAddedPath.clear();
}

bool ProjectCommands::acceptedProjectName(const QString& path)
{
    const QString ext = core::paths::extension(path).toLower();
    return ext == texts::kProjectExtension || ext == texts::kPlaylistExtension;
}

void ProjectCommands::prepareProjectDialog(const QString& title)
{
    dialog_.setDialogTitle(title);
    dialog_.setFilter(texts::kProjectFilter);
    dialog_.setFilterIndex(kProjectFilterIndex);
}

void ProjectCommands::openProject()
{
    if (listLocked())
        return;
    prepareProjectDialog(texts::kOpenTitle);
    const QString path = dialog_.chooseFileToOpen();
    tellNamesOutOfReach();
    openProjectFile(path);
}

bool ProjectCommands::openProjectFile(const QString& path)
{
    if (path.isEmpty() || !acceptedProjectName(path) || !core::paths::fileExists(path))
        return false;
    ProjectFileContents contents = ProjectFile::read(path);
    if (!contents) {
        boxes_.show(contents.reason(), core::kProgramTitle, platform::MsgIcon::Critical);
        return false;
    }
    // A conversion run may have started while the dialog was open, or runs already.
    if (listLocked())
        return false;
    list_.replaceAll(std::move(contents).value());
    return true;
}

void ProjectCommands::saveProject()
{
    prepareProjectDialog(texts::kSaveTitle);
    const QString path = dialog_.chooseFileToSave();
    if (path.isEmpty() || !acceptedProjectName(path))
        return;
    // Anything already at that name is asked about, hidden files included.
    if (core::files::factsOf(path).exists &&
        boxes_.show(texts::kOverwriteQuestion.arg(path), texts::kOverwriteTitle, platform::MsgIcon::Question,
                    platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    const core::Result<ProjectFileFailure> written = ProjectFile::write(path, list_.entries());
    if (!written)
        boxes_.show(written.reason(), core::kProgramTitle, platform::MsgIcon::Critical);
}

void ProjectCommands::removeSelected()
{
    list_.removeRows(list_.selectedIndexes());
}

void ProjectCommands::removeSelectedFiles()
{
    if (listLocked())
        return;
    if (list_.currentIndex() < 0) {
        boxes_.show(texts::kNothingSelected, texts::kNothingSelectedTitle, platform::MsgIcon::Information);
        return;
    }
    removeSelected();
}

void ProjectCommands::listKeyPressed(int key)
{
    if (key != Qt::Key_Delete || listLocked())
        return;
    removeSelected();
}

void ProjectCommands::undoAdd()
{
    // An empty path (a later add was cancelled, refused or several files, or a new project)
    // is contained in every entry: there is nothing to take back then.
    if (!state_.canUndoAdd || state_.lastAddedPath.isEmpty() || listLocked())
        return;
    QList<int> rows;
    const QStringList& entries = list_.entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].contains(state_.lastAddedPath))
            rows.append(i);
    }
    list_.removeRows(rows);
    state_.canUndoAdd = false;
    state_.canRedoAdd = true;
}

void ProjectCommands::redoAdd()
{
    if (!state_.canRedoAdd || state_.lastAddedPath.isEmpty())
        return;
    list_.append(state_.lastAddedPath);
    state_.canUndoAdd = true;
    state_.canRedoAdd = false;
}

} // namespace tf::project
