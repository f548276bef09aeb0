#include "TestFiles.h"
#include "core/FileNameBytes.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"

#include "ScriptedFileDialog.h"
#include "ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tf;
using namespace tf::project;
using platform::MsgAnswer;
using platform::MsgIcon;

namespace {

// The commands with their collaborators, as the main window wires them.
struct Fixture
{
    project::ProjectList list;
    state::AppState state;
    platform::ScriptedFileDialog fileDialog;
    CommonDialog dialog{fileDialog};
    platform::ScriptedMessageBoxes boxes;
    ProjectCommands commands{list, state, dialog, boxes};

    void add(const QStringList& chosen)
    {
        fileDialog.queueAnswer(chosen);
        commands.addFiles();
    }
    void select(const QList<int>& rows, int current)
    {
        for (int r : rows)
            list.setSelected(r, true);
        list.setCurrentIndex(current);
    }
};

} // namespace

class TestProjectCommands : public QObject
{
    Q_OBJECT
private slots:
    void singleAddAndContainment()
    {
        Fixture f;
        f.add({"/music/a.mp3"});
        QCOMPARE(f.list.entries(), QStringList{"/music/a.mp3"});
        QCOMPARE(f.state.lastAddedPath, QString("/music/a.mp3"));
        QVERIFY(f.state.canUndoAdd);

        f.add({"/music/a.mp3"}); // the same path again: refused, the undo path emptied
        QCOMPARE(f.list.count(), 1);
        QVERIFY(f.state.lastAddedPath.isEmpty());
        QVERIFY(f.state.canUndoAdd);

        f.add({"/music/a.mp3.wav"}); // contains an entry, but is not contained: accepted
        f.add({"/MUSIC/a.mp3"});     // letter case counts
        QCOMPARE(f.list.entries(), (QStringList{"/music/a.mp3", "/music/a.mp3.wav", "/MUSIC/a.mp3"}));
    }

    void pathInsideLongerEntryIsRefused()
    {
        Fixture f;
        f.add({"/music/a.mp3.wav"});
        f.add({"/music/a.mp3"});
        QCOMPARE(f.list.entries(), QStringList{"/music/a.mp3.wav"});
    }

    void multipleSelection()
    {
        Fixture f;
        f.add({"/music/c.mp3"});
        f.state.canUndoAdd = false;
        // Dialog order kept, names already contained (also by this selection) skipped.
        f.add({"/music/b.mp3", "/music/c.mp3", "/music/b.mp3", "/music/a.wav"});
        QCOMPARE(f.list.entries(), (QStringList{"/music/c.mp3", "/music/b.mp3", "/music/a.wav"}));
        QVERIFY(f.state.lastAddedPath.isEmpty());
        QVERIFY(!f.state.canUndoAdd);
        f.commands.undoAdd(); // undo not allowed: nothing
        QCOMPARE(f.list.count(), 3);

        // Many names take the indexed path: the same rule holds there.
        QStringList many;
        for (int i = 0; i < 50; ++i)
            many.append(QString("/music/t%1.mp3").arg(i % 25));
        many.append("/music/b.mp3");
        many.append("/music/t1.mp");
        f.add(many);
        QCOMPARE(f.list.count(), 3 + 25);
        QCOMPARE(f.list.text(3), QString("/music/t0.mp3"));
        QCOMPARE(f.list.text(27), QString("/music/t24.mp3"));
    }

    void rootFolderGivesDoubledSeparator()
    {
        Fixture f;
        f.add({"/a.mp3", "/b.mp3"});
        QCOMPARE(f.list.entries(), (QStringList{"//a.mp3", "//b.mp3"}));
    }

    void cancelBothWays()
    {
        Fixture f;
        f.add({"/a.mp3"});
        f.add({}); // cancel: empty name
        QCOMPARE(f.list.count(), 1);
        QVERIFY(f.state.lastAddedPath.isEmpty());
        QVERIFY(f.state.canUndoAdd);
        f.commands.undoAdd(); // the path empty while undo is allowed: nothing is removed
        QCOMPARE(f.list.entries(), QStringList{"/a.mp3"});
        QVERIFY(f.state.canUndoAdd);
        QVERIFY(!f.state.canRedoAdd);

        f.fileDialog.queueAnswer({});
        f.commands.openProject(); // a cancel after the project dialogs' settings: the same
        QCOMPARE(f.list.entries(), QStringList{"/a.mp3"});
        f.add({});
        QCOMPARE(f.list.count(), 1);
    }

    void dialogSettingsPersist()
    {
        Fixture f;
        f.add({});
        auto req = f.fileDialog.requests().last();
        QCOMPARE(req.title, QString("Dateien zum Projekt hinzufügen"));
        QCOMPARE(req.filter, QString("Audio files (*.mp3;*.wav)|*.mp3;*.wav"));
        QVERIFY(req.multiSelect);

        f.fileDialog.queueAnswer({});
        f.commands.saveProject();
        req = f.fileDialog.requests().last();
        QCOMPARE(req.kind, platform::FileDialogRequest::Kind::Save);
        QCOMPARE(req.title, QString("Save Kaltun project..."));
        QCOMPARE(req.filter, QString("Kaltun project files (*.klt)|*.klt|M3U Playlist (*.m3u)|*.m3u"));
        QCOMPARE(req.filterIndex, 2);
        QVERIFY(!req.multiSelect);

        f.add({}); // the title and filter index stay from the save
        req = f.fileDialog.requests().last();
        QCOMPARE(req.title, QString("Save Kaltun project..."));
        QCOMPARE(req.filterIndex, 2);
        QCOMPARE(req.kind, platform::FileDialogRequest::Kind::Open);
        QVERIFY(req.multiSelect); // the save's single choice does not stay
    }

    // Each dialog starts where the one before ended: at the chosen file, in the folder of a
    // multiple selection, nowhere after a cancel; Add always starts with no name.
    void nextDialogStartsWhereTheLastEnded()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath("p.m3u");
        Fixture f;
        f.add({"/music/a.mp3"});
        f.fileDialog.queueAnswer({project});
        f.commands.saveProject();
        f.fileDialog.queueAnswer({});
        f.commands.openProject();
        f.commands.saveProject();
        f.add({"/music/b.mp3", "/music/c.mp3"});
        f.commands.saveProject();
        QList<QString> startedAt;
        for (const auto& r : f.fileDialog.requests())
            startedAt.append(r.fileName);
        QCOMPARE(startedAt, (QList<QString>{"", "/music/a.mp3", project, "", "", "/music"}));
    }

    // A selection's names may come from more than one folder (names typed with their folders):
    // each keeps its own.
    void severalFilesKeepTheirFolders()
    {
        Fixture f;
        f.add({"/music/a.mp3", "/other/b.wav", "/c.mp3"});
        QCOMPARE(f.list.entries(), (QStringList{"/music/a.mp3", "/other/b.wav", "//c.mp3"}));
        QVERIFY(f.state.lastAddedPath.isEmpty());
    }

    // A drop adds what a run converts: .wav/.mp3 files that are there and not hidden, names
    // that are not UTF-8 included, and those a dropped folder holds, by name, not looking
    // further down. The rest is left out without a word, as the Add dialog never offers it.
    void dropAddsAudioFilesOnly()
    {
        tf::test::ForeignNamesTempDir dir;
        const auto at = [&](const QByteArray& name) {
            return dir.path() + '/' + core::fileNames::fromBytes(name);
        };
        QVERIFY(QDir(dir.path()).mkpath("folder.mp3/inner"));
        QVERIFY(QDir(dir.path()).mkpath("album"));
        for (const char* n :
             {"one.WAV", "two.mp3", "notes.txt", "three.mp3", ".hidden.wav", "caf\xe9.mp3", "album/b.mp3",
              "album/A.wav", "album/c\xe9.wav", "album/.x.wav", "album/d.txt", "folder.mp3/inner/deep.mp3"})
            QVERIFY(test::writeFile(at(n)));
        Fixture f;
        f.add({dir.filePath("three.mp3")});
        f.commands.addDroppedFiles({at("one.WAV"), at("notes.txt"), at(".hidden.wav"), at("two.mp3"),
                                    at("three.mp3"), at("gone.mp3"), at("caf\xe9.mp3"), at("album"),
                                    at("folder.mp3"), at("album/b.mp3")});
        QCOMPARE(f.list.entries(),
                 (QStringList{at("three.mp3"), at("one.WAV"), at("two.mp3"), at("caf\xe9.mp3"),
                              at("album/A.wav"), at("album/b.mp3"), at("album/c\xe9.wav")}));
        QVERIFY(f.state.lastAddedPath.isEmpty()); // as a multiple selection: no single-file undo
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // Qt's dialog cannot list a name that is not UTF-8: once it closes, one message names each
    // such file of its folder that its filter matches, for the add and the open dialog alike.
    void dialogTellsOfNamesItCannotList()
    {
        tf::test::ForeignNamesTempDir dir;
        for (const char* n : {"caf\xe9.wav", "b\xe9.MP3", "caf\xe9.txt", ".h\xe9.wav", "plain.wav",
                              "p\xe9.klt", "l\xe9st.m3u"})
            QVERIFY(test::writeFile(dir.path() + '/' + core::fileNames::fromBytes(n)));
        QVERIFY(::mkdir((dir.path().toUtf8() + "/folder\xe9.wav").constData(), 0700) == 0);
        Fixture f;
        f.fileDialog.showFolder(dir.path());
        f.add({}); // cancelled: the user may well have looked for one of them
        QCOMPARE(f.list.count(), 0);
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown()[0].text,
                 dir.path() + "/b\\xE9.MP3: the name is not valid UTF-8: rename it\n" + dir.path() +
                     "/caf\\xE9.wav: the name is not valid UTF-8: rename it");
        QCOMPARE(f.boxes.shown()[0].icon, MsgIcon::Warning);

        f.add({dir.filePath("plain.wav")});
        QCOMPARE(f.list.entries(), QStringList{dir.filePath("plain.wav")});
        QCOMPARE(f.boxes.shown().size(), 2);

        f.commands.openProject(); // the project filter, its M3U entry chosen
        QCOMPARE(f.boxes.shown().size(), 3);
        QCOMPARE(f.boxes.shown()[2].text,
                 dir.path() + "/l\\xE9st.m3u: the name is not valid UTF-8: rename it");

        f.fileDialog.showFolder(dir.filePath("plain.wav")); // not a folder: nothing to look at
        f.add({});
        QCOMPARE(f.boxes.shown().size(), 3);
    }

    // Files the program is started with (or that a second start hands over) go in as one
    // selection of the add dialog: one file is the add that undo takes back.
    void givenFilesAddAsOneSelection()
    {
        QTemporaryDir dir;
        for (const char* n : {"one.WAV", "two.mp3", "notes.txt", "it's \"new\"\n.mp3"})
            QVERIFY(test::writeFile(dir.filePath(n)));
        QVERIFY(QDir(dir.path()).mkdir("folder.mp3"));
        Fixture f;
        f.commands.openGivenFiles({dir.filePath("two.mp3")});
        QCOMPARE(f.list.entries(), QStringList{dir.filePath("two.mp3")});
        QCOMPARE(f.state.lastAddedPath, dir.filePath("two.mp3"));
        QVERIFY(f.state.canUndoAdd);
        f.commands.openGivenFiles({dir.filePath("two.mp3")}); // refused as Add refuses it
        QCOMPARE(f.list.count(), 1);
        QVERIFY(f.state.lastAddedPath.isEmpty());

        f.commands.openGivenFiles({dir.filePath("one.WAV"), dir.filePath("notes.txt"),
                                   dir.filePath("folder.mp3"), dir.filePath("two.mp3"),
                                   dir.filePath("gone.mp3"), dir.filePath("it's \"new\"\n.mp3"),
                                   dir.filePath("one.WAV")});
        QCOMPARE(f.list.entries(), (QStringList{dir.filePath("two.mp3"), dir.filePath("one.WAV"),
                                                dir.filePath("it's \"new\"\n.mp3")}));
        QVERIFY(f.state.lastAddedPath.isEmpty());
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // A project file among them is opened first, the last of several; the audio files join it.
    // The answer is the row of the first entry they brought.
    void givenProjectFileIsOpened()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("first.klt"), "/first.mp3\r\n"));
        QVERIFY(test::writeFile(dir.filePath("Second.M3U"), "/second.wav\n"));
        QVERIFY(test::writeFile(dir.filePath("a.mp3")));
        QVERIFY(test::writeFile(dir.filePath("b.wav")));
        Fixture f;
        f.add({"/keep.mp3"});
        QCOMPARE(f.commands.openGivenFiles({dir.filePath("b.wav")}), 1);
        QCOMPARE(f.commands.openGivenFiles(
                     {dir.filePath("first.klt"), dir.filePath("a.mp3"), dir.filePath("Second.M3U")}),
                 0);
        QCOMPARE(f.list.entries(), (QStringList{"/second.wav", dir.filePath("a.mp3")}));
        QCOMPARE(f.state.lastAddedPath, dir.filePath("a.mp3"));

        QCOMPARE(f.commands.openGivenFiles({dir.filePath("missing.klt")}), -1);
        QCOMPARE(f.commands.openGivenFiles({dir.filePath("a.mp3")}), -1); // in the list already
        QCOMPARE(f.list.count(), 2);
        QVERIFY(f.boxes.shown().isEmpty());
    }

    // A run that walks the list keeps a project from replacing it until the run's end; then the
    // project opens, and the files given after it follow in their order. Files without a project
    // join the list at once while nothing waits.
    void givenProjectWaitsForTheRunsEnd()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("first.klt"), "/first.mp3\r\n"));
        for (const char* n : {"a.mp3", "b.wav", "c.wav"})
            QVERIFY(test::writeFile(dir.filePath(n)));
        Fixture f;
        f.add({"/keep.mp3"});
        f.state.activeRuns = 1;
        QCOMPARE(f.commands.openGivenFiles({dir.filePath("a.mp3")}), 1);
        QCOMPARE(f.commands.openGivenFiles({dir.filePath("first.klt"), dir.filePath("b.wav")}), -1);
        QCOMPARE(f.commands.openGivenFiles({dir.filePath("c.wav")}), -1);
        QCOMPARE(f.list.entries(), (QStringList{"/keep.mp3", dir.filePath("a.mp3")}));

        f.commands.openWaitingGivenFiles(); // a run still locks the list
        QCOMPARE(f.list.count(), 2);
        f.state.activeRuns = 0;
        f.commands.openWaitingGivenFiles();
        QCOMPARE(f.list.entries(), (QStringList{"/first.mp3", dir.filePath("b.wav"), dir.filePath("c.wav")}));
        QCOMPARE(f.state.lastAddedPath, dir.filePath("c.wav"));
        f.commands.openWaitingGivenFiles(); // each only once
        QCOMPARE(f.list.count(), 3);
        QVERIFY(f.boxes.shown().isEmpty());
    }

    void removeSelectedFromTheEnd()
    {
        Fixture f;
        f.add({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3"});
        f.select({0, 2, 3}, 3);
        f.commands.removeSelectedFiles();
        QCOMPARE(f.list.entries(), (QStringList{"/m/1.mp3", "/m/4.mp3"}));
        QVERIFY(f.boxes.shown().isEmpty());

        // A current entry but no selection: nothing removed, no message.
        f.list.selectionModel()->clearSelection();
        f.list.setCurrentIndex(0);
        f.commands.removeSelectedFiles();
        QCOMPARE(f.list.count(), 2);
        QVERIFY(f.boxes.shown().isEmpty());
    }

    void removeWithoutCurrentEntryShowsMessage()
    {
        Fixture f;
        f.commands.removeSelectedFiles();
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown()[0].text, QString("Es wurden keine Dateien zum Löschen ausgewählt."));
        QCOMPARE(f.boxes.shown()[0].title, QString("Keine Dateien ausgewählt"));
        QCOMPARE(f.boxes.shown()[0].icon, MsgIcon::Information);

        f.add({"/m/a.mp3", "/m/b.mp3"});
        f.list.setSelected(1, true); // selected, but no current entry
        f.commands.removeSelectedFiles();
        QCOMPARE(f.boxes.shown().size(), 2);
        QCOMPARE(f.list.count(), 2);
    }

    void deleteKey()
    {
        Fixture f;
        f.commands.listKeyPressed(Qt::Key_Delete); // empty list: no message
        f.add({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"});
        f.commands.listKeyPressed(Qt::Key_Delete); // nothing selected
        QCOMPARE(f.list.count(), 3);
        f.select({0, 2}, -1);
        f.commands.listKeyPressed(Qt::Key_Backspace);
        QCOMPARE(f.list.count(), 3);
        f.commands.listKeyPressed(Qt::Key_Delete); // no current entry needed
        QCOMPARE(f.list.entries(), QStringList{"/m/b.mp3"});
        QVERIFY(f.boxes.shown().isEmpty());
    }

    void undoRedoAlternate()
    {
        Fixture f;
        f.add({"/m/x.mp3"});
        f.add({"/a.mp3"});
        f.commands.undoAdd();
        QCOMPARE(f.list.entries(), QStringList{"/m/x.mp3"});
        QVERIFY(!f.state.canUndoAdd);
        QVERIFY(f.state.canRedoAdd);
        f.commands.undoAdd(); // second undo: nothing
        QCOMPARE(f.list.count(), 1);

        f.add({"/a.mp3"}); // the user adds it again meanwhile ...
        f.state.canUndoAdd = false;
        f.state.canRedoAdd = true;
        f.state.lastAddedPath = "/a.mp3";
        f.commands.redoAdd(); // ... redo appends without a duplicate test
        QCOMPARE(f.list.entries(), (QStringList{"/m/x.mp3", "/a.mp3", "/a.mp3"}));
        QVERIFY(f.state.canUndoAdd);
        QVERIFY(!f.state.canRedoAdd);
        f.commands.redoAdd(); // second redo: nothing
        QCOMPARE(f.list.count(), 3);

        f.commands.undoAdd(); // undo again, for the same path, removes every entry holding it
        QCOMPARE(f.list.entries(), QStringList{"/m/x.mp3"});
        f.commands.redoAdd();
        QCOMPARE(f.list.entries(), (QStringList{"/m/x.mp3", "/a.mp3"}));
    }

    void undoAfterOpenRemovesEveryContainingEntry()
    {
        QTemporaryDir dir;
        const QString project = dir.filePath("p.m3u");
        QVERIFY(test::writeFile(project, "/a.mp3\r\n/b.mp3\r\n/a.mp3.wav\r\n"));
        Fixture f;
        f.add({"/a.mp3"});
        f.fileDialog.queueAnswer({project});
        f.commands.openProject();
        QCOMPARE(f.list.entries(), (QStringList{"/a.mp3", "/b.mp3", "/a.mp3.wav"}));
        QVERIFY(f.state.canUndoAdd);
        QCOMPARE(f.state.lastAddedPath, QString("/a.mp3"));
        f.commands.undoAdd();
        QCOMPARE(f.list.entries(), QStringList{"/b.mp3"});
    }

    void newProject()
    {
        Fixture f;
        f.add({"/a.mp3"});
        f.boxes.queueAnswer(MsgAnswer::No);
        f.commands.newProject();
        QCOMPARE(f.list.count(), 1);
        QCOMPARE(f.state.lastAddedPath, QString("/a.mp3"));
        f.boxes.queueAnswer(MsgAnswer::Yes);
        f.commands.newProject();
        QCOMPARE(f.list.count(), 0);
        QVERIFY(f.state.lastAddedPath.isEmpty());
        QVERIFY(f.state.canUndoAdd);
        QCOMPARE(f.boxes.shown().last().title, QString("Create new project"));
        QCOMPARE(f.boxes.shown().last().icon, MsgIcon::Question);
        f.commands.undoAdd(); // nothing to take back after a new project
        f.commands.redoAdd();
        QCOMPARE(f.list.count(), 0);
    }

    void openAcceptsProjectNamesOnly()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("Project.KLT"), "/x.mp3\n#comment\n/y.wav"));
        QVERIFY(test::writeFile(dir.filePath("list.txt"), "/z.mp3\r\n"));
        Fixture f;
        f.add({"/keep.mp3"});
        for (const QString& name :
             {dir.filePath("list.txt"), dir.filePath("missing.klt"), dir.filePath("noext")}) {
            f.fileDialog.queueAnswer({name});
            f.commands.openProject();
            QCOMPARE(f.list.entries(), QStringList{"/keep.mp3"});
        }
        f.fileDialog.queueAnswer({dir.filePath("Project.KLT")});
        f.commands.openProject();
        QCOMPARE(f.list.entries(), (QStringList{"/x.mp3", "#comment", "/y.wav"}));
        QVERIFY(f.boxes.shown().isEmpty());
        QCOMPARE(f.fileDialog.requests().last().title, QString("Open Kaltun project..."));
    }

    void unreadableProjectKeepsTheList()
    {
        QTemporaryDir dir;
        // Opening succeeds but reading fails (the process's memory file refuses reads at 0).
        const QString broken = dir.filePath("broken.klt");
        QVERIFY(QFile::link("/proc/self/mem", broken));
        Fixture f;
        f.add({"/keep.mp3"});
        f.fileDialog.queueAnswer({broken});
        f.commands.openProject();
        QCOMPARE(f.list.entries(), QStringList{"/keep.mp3"});
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QCOMPARE(f.boxes.shown()[0].icon, MsgIcon::Critical);
        QVERIFY(f.boxes.shown()[0].text.contains("broken.klt"));
    }

    void save()
    {
        QTemporaryDir dir;
        Fixture f;
        f.list.appendMany({"/a.mp3", "/Music/Hello, World.wav"});

        f.fileDialog.queueAnswer({dir.filePath("noext")});
        f.commands.saveProject(); // other extension: nothing, silently
        QVERIFY(!QFile::exists(dir.filePath("noext")));

        const QString path = dir.filePath("p.klt");
        f.fileDialog.queueAnswer({path});
        f.commands.saveProject();
        QCOMPARE(test::contentsOrMark(path), QByteArray("/a.mp3\r\n/Music/Hello, World.wav\r\n"));
        QVERIFY(f.boxes.shown().isEmpty());

        f.list.clear();
        f.boxes.queueAnswer(MsgAnswer::No);
        f.fileDialog.queueAnswer({path});
        f.commands.saveProject(); // exists: asked, No leaves it unchanged
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown()[0].text,
                 QString("The file ''%1'' does already exist. Should Kaltun overwrite it ?").arg(path));
        QCOMPARE(f.boxes.shown()[0].title, QString("File does already exist"));
        QCOMPARE(test::contentsOrMark(path), QByteArray("/a.mp3\r\n/Music/Hello, World.wav\r\n"));

        f.boxes.queueAnswer(MsgAnswer::Yes);
        f.fileDialog.queueAnswer({path});
        f.commands.saveProject(); // Yes: the empty list gives 0 bytes
        QCOMPARE(test::contentsOrMark(path), QByteArray());

        const QString hidden = dir.filePath(".hidden.m3u"); // hidden files are asked about too
        QVERIFY(test::writeFile(hidden, "old\r\n"));
        f.boxes.queueAnswer(MsgAnswer::No);
        f.fileDialog.queueAnswer({hidden});
        f.commands.saveProject();
        QCOMPARE(test::contentsOrMark(hidden), QByteArray("old\r\n"));
    }

    void failedSaveSaysSo()
    {
        QTemporaryDir dir;
        Fixture f;
        f.add({"/a.mp3"});
        f.fileDialog.queueAnswer({dir.filePath("gone/folder/p.m3u")});
        f.commands.saveProject();
        QCOMPARE(f.boxes.shown().size(), 1);
        QCOMPARE(f.boxes.shown()[0].icon, MsgIcon::Critical);
        QCOMPARE(f.boxes.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QVERIFY(f.boxes.shown()[0].text.contains("p.m3u"));
    }

    void lockedListIsLeftAlone()
    {
        Fixture f;
        f.add({"/a.mp3", "/b.mp3"});
        f.select({0, 1}, 0);
        f.state.activeRuns = 1; // a conversion run walks the list
        f.commands.removeSelectedFiles();
        f.commands.listKeyPressed(Qt::Key_Delete);
        f.commands.newProject();
        QCOMPARE(f.list.count(), 2);
        QVERIFY(f.boxes.shown().isEmpty());
        f.add({"/c.mp3"}); // appending does not disturb a run
        QCOMPARE(f.list.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestProjectCommands)
#include "test_project_commands.moc"
