/*
 * Checks, with plain ASCII names, that a drop onto the project list view adds only the local audio
 * files it names. A ListDropTarget on a QListView forwards filesDropped to
 * ProjectCommands::addDroppedFiles. A drag-enter and a drop with mixed URLs are sent to the
 * viewport, and the list's entries are compared. A text-only drag must leave its enter refused.
 */
#include "project/ProjectCommands.h"
#include "windows/main/ListDropTarget.h"

#include "ScriptedFileDialog.h"
#include "ScriptedMessageBoxes.h"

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
    void dropAddsTheAudioFiles()
    {
        QTemporaryDir dir;
        // Opening each file for writing creates it empty; an empty file is enough for it to be
        // added.
        for (const char* n : {"a b.wav", "c.MP3", "d.txt"}) {
            QFile f(dir.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        project::ProjectList list;
        core::AppState state;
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
        mime.setUrls({QUrl::fromLocalFile(dir.filePath("a b.wav")), QUrl("https://example.org/x.mp3"),
                      QUrl::fromLocalFile(dir.filePath("d.txt")),
                      QUrl::fromLocalFile(dir.filePath("c.MP3"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The https URL and d.txt are left out; c.MP3 is kept despite its uppercase extension, and
        // the drop order is kept.
        QCOMPARE(list.entries(), (QStringList{dir.filePath("a b.wav"), dir.filePath("c.MP3")}));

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
#include "test_listdroptarget.moc"
