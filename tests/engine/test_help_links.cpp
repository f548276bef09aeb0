/*
 * Tests HelpLinks with a shell that only records and with scripted message boxes, so nothing opens
 * and no dialog appears. showHelp looks for the help file in the program folder given to the
 * constructor, or by default the executable's folder, and then in the data folder reached from it
 * through TUNEFOLD_DATA_FROM_BIN. It hands the path it finds to the shell, and when it finds none
 * it shows a single critical message instead. The web links reach the shell as addresses.
 */
#include "engine/HelpLinks.h"

#include "RecordingShell.h"
#include "ScriptedMessageBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;

class TestHelpLinks : public QObject
{
    Q_OBJECT
private slots:
    void helpPresentIsHandedToTheShell()
    {
        QTemporaryDir programDir;
        // An empty file is enough, because only its existence is tested.
        QFile help(programDir.filePath("Tunefold.html"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        engine::HelpLinks links(shell, boxes, programDir.path());
        links.showHelp();
        // The shell must receive exactly one file, with the full path in the program folder.
        QCOMPARE(shell.files, QStringList{programDir.filePath("Tunefold.html")});
        QVERIFY(boxes.shown().isEmpty());
    }

    void helpMissingShowsTheMessage()
    {
        // A help file in the working folder does not count: only the program's folder does.
        QTemporaryDir programDir, workDir;
        QFile stray(workDir.filePath("Tunefold.html"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // The working folder holds a decoy help file. It is restored right after showHelp and
        // before any check, so a failing check cannot leave later tests in this folder.
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        engine::HelpLinks links(shell, boxes, programDir.path());
        links.showHelp();
        QDir::setCurrent(oldCwd);
        QVERIFY(shell.files.isEmpty());
        QCOMPARE(boxes.shown().size(), 1);
        // The text is compared exactly, including its non-ASCII accent character.
        QCOMPARE(boxes.shown()[0].text,
                 QString("The Kaltun Help-file couldn´t be found. Please reinstall Kaltun Tunefold."));
        // The title and icon belong to the same single message.
        QCOMPARE(boxes.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QCOMPARE(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    }

    void installedHelpFileIsFoundInTheDataFolder_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("expectInstalled");
        QTest::newRow("data folder only") << false << true << true;
        // When both files exist, the one beside the executable wins and the data folder is not
        // used.
        QTest::newRow("beside the executable comes first") << true << true << false;
    }
    void installedHelpFileIsFoundInTheDataFolder()
    {
        QFETCH(bool, beside);
        QFETCH(bool, installed);
        QFETCH(bool, expectInstalled);
        // An installed layout below a folder whose name has a space and a quote, as under a DESTDIR.
        QTemporaryDir root;
        // A space and an apostrophe in the path catch any quoting or splitting of the path on its
        // way to the shell.
        const QString bin = root.filePath("it's here/usr/bin");
        // The macro must be a string literal, because it is joined to "/" at compile time.
        // cleanPath resolves any ".." it adds, so the expected path is in the same canonical form
        // that shell.files holds.
        const QString data = QDir::cleanPath(bin + "/" TUNEFOLD_DATA_FROM_BIN);
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data));
        // touch creates an empty file and reports whether it could. The file closes when f goes
        // out of scope.
        auto touch = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly);
        };
        if (beside)
            QVERIFY(touch(bin + "/Tunefold.html"));
        if (installed)
            QVERIFY(touch(data + "/Tunefold.html"));
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        engine::HelpLinks links(shell, boxes, bin);
        links.showHelp();
        QCOMPARE(shell.files, QStringList{(expectInstalled ? data : bin) + "/Tunefold.html"});
        QVERIFY(boxes.shown().isEmpty());
    }

    void defaultFolderIsTheExecutables()
    {
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        // Without a folder argument, the constructor falls back to
        // QCoreApplication::applicationDirPath, which needs the application object that
        // QTEST_GUILESS_MAIN creates.
        engine::HelpLinks links(shell, boxes);
        QCOMPARE(links.helpFilePath(), QCoreApplication::applicationDirPath() + "/Tunefold.html");
    }

    void webLinks()
    {
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        // The folder is irrelevant here, because neither web link looks for a file.
        engine::HelpLinks links(shell, boxes, "/nowhere");
        links.openHomePage();
        links.openProductsPage();
        // The addresses must be in call order, one for each call.
        QCOMPARE(shell.addresses,
                 (QStringList{"https://www.kaltun.de/", "https://www.kaltun.de/products.shtml"}));
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHelpLinks)
#include "test_help_links.moc"
