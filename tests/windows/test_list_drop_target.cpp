/*
 * Checks that a drop onto the project list adds only the local audio files it names, including
 * names whose bytes are not UTF-8 and the audio files inside a dropped folder. A ListDropTarget on
 * a QListView forwards filesDropped to ProjectCommands::addDroppedFiles. A drag-enter and a drop
 * with mixed addresses go to the viewport, and the list's entries are compared. A text-only drag
 * must leave its enter refused.
 */
#include "core/FileNameBytes.h"
#include "project/ProjectCommands.h"
#include "windows/main/ListDropTarget.h"

#include "ScriptedFileDialog.h"
#include "ScriptedMessageBoxes.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tf;

class TestListDropTarget : public QObject
{
    Q_OBJECT
private slots:
    // The files a file manager drops, as its addresses name them: a name that is not UTF-8
    // arrives as those bytes, a folder gives its audio files.
    void dropAddsTheAudioFiles()
    {
        tf::test::ForeignNamesTempDir dir;
        QVERIFY(QDir(dir.path()).mkdir("album"));
        // at turns a byte name into a path under the temporary folder with fromBytes, so the same
        // bytes give the exact path the list must hold.
        const auto at = [&](const QByteArray& name) {
            return dir.path() + '/' + core::fileNames::fromBytes(name);
        };
        // address builds the file URL from the path's raw bytes, percent-encoding all but slashes,
        // rather than from its text as fromLocalFile does.
        const auto address = [&](const QByteArray& name) {
            return QUrl::fromEncoded("file://" + core::fileNames::toBytes(at(name)).toPercentEncoding("/"));
        };
        for (const char* n : {"a b.wav", "c.MP3", "d.txt", "caf\xe9.wav", "album/x\xff.mp3"})
            QVERIFY(test::writeFile(at(n)));
        project::ProjectList list;
        state::AppState state;
        platform::ScriptedFileDialog fileDialog;
        project::CommonDialog dialog(fileDialog);
        platform::ScriptedMessageBoxes boxes;
        project::ProjectCommands commands(list, state, dialog, boxes);

        QListView view;
        view.setModel(&list);
        view.resize(300, 200);
        view.show();
        auto* target = new windows::ListDropTarget(&view);
        connect(target, &windows::ListDropTarget::filesDropped, this,
                [&](const QStringList& paths) { commands.addDroppedFiles(paths); });

        QMimeData mime;
        // Six addresses: a name with a space, a remote URL, a text file, an uppercase extension, a
        // non-UTF-8 name and a folder.
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("a b.wav")), QUrl("https://example.org/x.mp3"),
                      QUrl::fromLocalFile(dir.filePath("d.txt")), QUrl::fromLocalFile(dir.filePath("c.MP3")),
                      address("caf\xe9.wav"), address("album")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The remote URL and d.txt are left out, c.MP3 is kept, drop order holds, and the folder
        // contributes the one audio file inside it.
        QCOMPARE(list.entries(), (QStringList{dir.filePath("a b.wav"), dir.filePath("c.MP3"),
                                              at("caf\xe9.wav"), at("album/x\xff.mp3")}));
        // Row 2 holds the non-UTF-8 name: its display text writes the stray byte as an escaped hex
        // sequence, while entries keep the exact path.
        QCOMPARE(list.data(list.index(2), Qt::DisplayRole).toString(), dir.filePath("caf\\xE9.wav"));

        QMimeData text;
        text.setText("not files");
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so any acceptance afterwards could only come from the target.
        refused.setAccepted(false);
        QApplication::sendEvent(view.viewport(), &refused);
        QVERIFY(!refused.isAccepted());
    }
};

QTEST_MAIN(TestListDropTarget)
#include "test_list_drop_target.moc"
