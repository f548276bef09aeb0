#pragma once

#include "platform/MessageBoxes.h"
#include "project/CommonDialog.h"
#include "project/ProjectList.h"
#include "state/AppState.h"

#include <QStringList>

namespace tf::project {

// The commands of the project list: adding (dialog and drop), new, open, save, removing, undo
// and redo of the last single-file add. They work on the list, on the undo fields of the
// shared state (lastAddedPath, canUndoAdd, canRedoAdd), on the shared file dialog and show their messages
// through the message boxes. Every command returns when it is done; none of them runs window events other
// than those of its own dialogs and message boxes.
//
// While a conversion run walks the list (the state counts it in activeRuns), the commands that
// take entries out of the list or replace it (remove, Delete key, undo, new, open) do nothing,
// so that the run's indexes stay valid.
class ProjectCommands
{
public:
    ProjectCommands(project::ProjectList& list, state::AppState& state, CommonDialog& dialog,
                    platform::MessageBoxes& boxes);

    // Picks WAV/MP3 files in the shared dialog and appends those no entry contains yet. One file:
    // it becomes lastAddedPath and canUndoAdd is set. Several: they are appended as folder + '/' +
    // name in the dialog's order and the undo flags are left alone (lastAddedPath stays empty).
    void addFiles();

    // Files and folders dropped from a file manager, appended as a multiple selection would be:
    // the .wav/.mp3 files among them (extension compared lower-cased) that a run would convert
    // (core::paths::fileExists: an existing regular file, not hidden), and those a dropped folder
    // holds, by name. Anything else is left out without a message, as the Add dialog never
    // offers it.
    void addDroppedFiles(const QStringList& paths);

    // Files the program was started with, or that a second start handed over: the last .klt or
    // .m3u among them is opened as openProject() opens the file chosen in its dialog, then the
    // existing .wav/.mp3 files are added as one selection of addFiles() would add them (one
    // file: the add that undo takes back). Others are ignored. Returns the row of the first
    // entry they brought into the list, -1 when they brought none now.
    //
    // While a run locks the list, files with a project wait, and so do all files given after
    // them, until openWaitingGivenFiles() after the run's end; files without a project join the
    // list at once when nothing waits.
    int openGivenFiles(const QStringList& paths);
    // Opens the files that waited for the end of a run, in the order they were given, once no
    // run locks the list.
    void openWaitingGivenFiles();

    void newProject();  // asks first; empties the list and lastAddedPath
    void openProject(); // .klt/.m3u; on a read failure the list stays and a message names the reason
    void saveProject(); // .klt/.m3u; asks before overwriting; a failed save is reported

    void removeSelectedFiles();   // message when there is no current entry
    void listKeyPressed(int key); // Qt::Key_Delete removes the selected entries, silently
    void undoAdd();               // takes back the last single-file add (only when canUndoAdd)
    void redoAdd();               // appends it again (only when canRedoAdd)

private:
    bool listLocked() const;
    // One message naming the files the last open dialog could not list, if there were any.
    void tellNamesOutOfReach();
    // A file a drop adds: .wav or .mp3, and one that a run converts.
    static bool isAudioFile(const QString& path);
    // The audio files directly in a folder, sorted by name.
    static QStringList audioFilesIn(const QString& folder);
    // The audio files among paths, a folder standing for those it holds.
    static QStringList existingAudioFiles(const QStringList& paths);
    // One selection of the add dialog: a single path, or several in order.
    void addSelection(const QStringList& paths);
    void appendUnlessContained(const QStringList& paths);
    int openGivenFilesNow(const QStringList& paths);
    // True when the project replaced the list.
    bool openProjectFile(const QString& path);
    void removeSelected();
    void prepareProjectDialog(const QString& title);
    static bool acceptedProjectName(const QString& path);

    project::ProjectList& list_;
    state::AppState& state_;
    CommonDialog& dialog_;
    platform::MessageBoxes& boxes_;
    QList<QStringList> waitingGivenFiles_; // given while a run locked the list, oldest first
};

} // namespace tf::project
