/*
 * Tests QtFileDialog::exec by driving the real QFileDialog it opens. A zero-delay timer fires once
 * the modal loop is running, inspects the dialog through its child widgets' object names, and then
 * closes it. FileDialogRequest carries the kind, title, starting name, a filter of alternating
 * description and pattern parts, and a 1-based filterIndex, which is updated after the dialog
 * closes. The tests check where the dialog starts, which descriptions and files it shows, and what
 * exec returns on cancel and on accept.
 */
#include "platform/QtFileDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using tf::platform::FileDialogRequest;
using tf::platform::QtFileDialog;

namespace {

QStringList comboTexts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

QStringList listedNames(const QFileDialog* dialog)
{
    // "listView" is the object name of the non-native dialog's file list. When it is missing, the
    // list is empty and the QTRY check that uses it keeps retrying.
    const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList out;
    if (!view || !view->model())
        return out;
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r)
        out.append(view->model()->index(r, 0, root).data().toString());
    // Sorted, so that the model's order does not matter.
    out.sort();
    return out;
}

} // namespace

class TestQtFileDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // A mix of extensions, so that each filter must hide some files.
        for (const char* name : {"a song.mp3", "b.wav", "c.txt", "list.m3u", "p.klt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    // The dialog starts where the last use ended: in a chosen file's folder with its name filled
    // in, or inside a folder with no name.
    void startsAtTheGivenName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shownName");
        QTest::newRow("file") << "a song.mp3"
                              << ""
                              << "a song.mp3";
        QTest::newRow("name not yet on disk") << "new project.klt"
                                              << ""
                                              << "new project.klt";
        QTest::newRow("folder") << "sub folder"
                                << "sub folder"
                                << "";
    }
    void startsAtTheGivenName()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, shownName);
        QTemporaryDir place;
        QFile song(place.filePath(QStringLiteral("a song.mp3")));
        QVERIFY(song.open(QIODevice::WriteOnly));
        QVERIFY(QDir(place.path()).mkdir(QStringLiteral("sub folder")));

        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.fileName = place.filePath(name);
        request.filter = QStringLiteral("Kaltun project files (*.klt)|*.klt|M3U Playlist (*.m3u)|*.m3u");
        QString shownFolder;
        QString shownText;
        // The zero-delay timer runs only after exec has entered the dialog's modal loop, so
        // activeModalWidget is the dialog.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The guard rejects the dialog on any exit from the lambda, including a failed
            // QVERIFY, so exec always returns and the test cannot hang.
            auto close = qScopeGuard([dialog] { static_cast<QDialog*>(dialog)->reject(); });
            shownFolder = dialog->directory().absolutePath();
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            shownText = edit->text();
        });
        // A rejected dialog returns an empty list.
        QCOMPARE(QtFileDialog().exec(request), QStringList());
        // An empty folder column means place itself. For a folder name, the dialog opens inside
        // that folder.
        QCOMPARE(shownFolder, QDir(place.filePath(folder)).absolutePath());
        QCOMPARE(shownText, shownName);
    }

    // The user sees each description as the program gives it, and the patterns still filter.
    void filterDescriptionsShowOnceAndFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("add") << "Audio files (*.mp3;*.wav)|*.mp3;*.wav" << 1
                             << QStringList{"Audio files (*.mp3;*.wav)"}
                             << QStringList{"a song.mp3", "b.wav"};
        // Index 2 selects the second pair, so only the .m3u file is listed.
        QTest::newRow("project") << "Kaltun project files (*.klt)|*.klt|M3U Playlist (*.m3u)|*.m3u" << 2
                                 << QStringList{"Kaltun project files (*.klt)", "M3U Playlist (*.m3u)"}
                                 << QStringList{"list.m3u"};
    }
    void filterDescriptionsShowOnceAndFilter()
    {
        QFETCH(QString, filter);
        QFETCH(int, index);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, listed);

        FileDialogRequest request;
        request.title = QStringLiteral("Open Kaltun project...");
        // The starting name does not exist, and the lambda moves the dialog to dir anyway.
        request.fileName = dir.filePath(QStringLiteral("nothing"));
        request.filter = filter;
        request.filterIndex = index;
        bool checked = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto closeOnFailure = qScopeGuard([dialog] { static_cast<QDialog*>(dialog)->reject(); });
            dialog->setDirectory(dir.path());
            const auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(combo);
            QCOMPARE(comboTexts(combo), shown);
            // filterIndex is 1-based while the combo list is 0-based.
            QCOMPARE(combo->currentText(), shown[index - 1]);
            // The file model fills in asynchronously, so the list is polled.
            QTRY_COMPARE(listedNames(dialog), listed);
            checked = true;
            // The user goes back to the first filter and picks a file by name.
            dialog->selectNameFilter(dialog->nameFilters().first());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(listed.first());
            // Dismissed so that the guard does not reject the dialog after it has been accepted.
            closeOnFailure.dismiss();
            static_cast<QDialog*>(dialog)->accept(); // the accept button
        });
        const QStringList chosen = QtFileDialog().exec(request);
        QVERIFY(checked);
        // exec returns the full path of the chosen name in the dialog's folder.
        QCOMPARE(chosen, QStringList{QDir(dir.path()).filePath(listed.first())});
        QCOMPARE(request.filterIndex, 1);
    }
};

QTEST_MAIN(TestQtFileDialog)
#include "test_qt_file_dialog.moc"
