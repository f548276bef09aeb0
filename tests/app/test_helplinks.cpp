/*
 * Tests HelpLinks. ShowHelp hands the help file in the given program folder to the shell. When
 * that file is absent, it opens nothing and shows one critical message box with a fixed text and
 * title. Without a folder argument the program folder is the application's directory. The two web
 * links go to the shell as addresses. RecordingShell and ScriptedMessageBoxes record each call, so
 * the checks read what was opened or shown.
 */
#include "app/shell/HelpLinks.h"

#include "platform/RecordingShell.h"
#include "platform/ScriptedMessageBoxes.h"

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
        // An empty file is enough for the help to count as present.
        QFile help(programDir.filePath("Tunefold.html"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        shell::HelpLinks links(shell, boxes, programDir.path());
        links.ShowHelp();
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
        // The current directory is put back right after ShowHelp, so later tests do not run inside
        // workDir, which is removed when it goes out of scope.
        const QString oldCwd = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        shell::HelpLinks links(shell, boxes, programDir.path());
        links.ShowHelp();
        QDir::setCurrent(oldCwd);
        QVERIFY(shell.files.isEmpty());
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text,
                 QString("The Kaltun Help-file couldn´t be found. Please reinstall Kaltun Tunefold."));
        QCOMPARE(boxes.shown()[0].title, QString("Kaltun Tunefold 1.6"));
        QCOMPARE(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    }

    void defaultFolderIsTheExecutables()
    {
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        shell::HelpLinks links(shell, boxes);
        // With no folder given, the help path is the application's directory plus the fixed file
        // name.
        QCOMPARE(links.helpFilePath(), QCoreApplication::applicationDirPath() + "/Tunefold.html");
    }

    void webLinks()
    {
        platform::RecordingShell shell;
        platform::ScriptedMessageBoxes boxes;
        shell::HelpLinks links(shell, boxes, "/nowhere");
        links.OpenHomePage();
        links.OpenProductsPage();
        // Both addresses are recorded in call order, and no box appears for either.
        QCOMPARE(shell.addresses,
                 (QStringList{"https://www.kaltun.de/", "https://www.kaltun.de/products.shtml"}));
        QVERIFY(boxes.shown().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHelpLinks)
#include "test_helplinks.moc"
