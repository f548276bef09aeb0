/*
 * Tests the core::paths helpers extension, fileName and fileExists, plus core::waitSeconds. Data
 * rows pin the edge cases: the extension is whatever follows the last dot, only '/' separates
 * folders, and fileExists refuses hidden names, wildcards, folders and names differing in case.
 * waitSeconds must return at once for zero or negative input, and must keep handling events while
 * it waits.
 */
#include "core/EventWait.h"
#include "core/FilePaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tf;

class TestFilePaths : public QObject
{
    Q_OBJECT
private slots:
    void getExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::newRow("case kept") << "/music/song.MP3"
                                   << "MP3";
        // A trailing dot gives an empty extension.
        QTest::newRow("ends with dot") << "/music/song."
                                       << "";
        QTest::newRow("no dot") << "/music/song"
                                << "";
        // The text after the last dot is returned even when that dot lies in a folder name, so the
        // result spans the slash.
        QTest::newRow("dot in folder") << "/my.folder/file"
                                       << "folder/file";
        // Only the part after the last dot counts.
        QTest::newRow("double extension") << "archive.tar.gz"
                                          << "gz";
        QTest::newRow("empty") << ""
                               << "";
    }
    void getExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QCOMPARE(core::paths::extension(path), ext);
    }

    void getFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("full path") << "/dir/file.wav"
                                   << "file.wav";
        // A trailing slash leaves an empty name.
        QTest::newRow("ends with slash") << "/dir/"
                                         << "";
        QTest::newRow("bare name") << "file.wav"
                                   << "file.wav";
        // A backslash is an ordinary character, so the whole string is returned.
        QTest::newRow("backslash is no separator") << "C:\\dir\\file.wav"
                                                   << "C:\\dir\\file.wav";
        QTest::newRow("empty") << ""
                               << "";
    }
    void getFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(core::paths::fileName(path), name);
    }

    void fileExists()
    {
        QTemporaryDir dir;
        const QString base = dir.path();
        // QVERIFY inside the lambda returns from the lambda only, so a failed create does not end
        // the test function.
        auto touch = [](const QString& p) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(base + "/a.wav");
        touch(base + "/.hidden.wav");
        touch(base + "/with space \"quoted\".wav");
        // A folder with an audio-like suffix shows that the suffix alone does not make a file
        // pass.
        QVERIFY(QDir(base).mkdir("folder.wav"));

        QVERIFY(core::paths::fileExists(base + "/a.wav"));
        QVERIFY(!core::paths::fileExists(base + "/A.WAV")); // names are compared exactly
        QVERIFY(!core::paths::fileExists(base + "/.hidden.wav"));
        // Wildcard patterns are not expanded; neither '*' nor '?' matches a.wav.
        QVERIFY(!core::paths::fileExists(base + "/*.wav"));
        QVERIFY(!core::paths::fileExists(base + "/a.wa?"));
        QVERIFY(!core::paths::fileExists(base + "/folder.wav"));
        // A path ending in a slash is refused.
        QVERIFY(!core::paths::fileExists(base + "/"));
        QVERIFY(!core::paths::fileExists(base + "/missing.wav"));
        QVERIFY(!core::paths::fileExists(QString()));
        // Spaces and double quotes in a name are accepted.
        QVERIFY(core::paths::fileExists(base + "/with space \"quoted\".wav"));
    }

    void waitSeconds()
    {
        QElapsedTimer t;
        t.start();
        tf::core::waitSeconds(0);
        tf::core::waitSeconds(-1);
        // Zero and negative durations return at once, well under 20 ms.
        QVERIFY(t.elapsed() < 20);

        bool ticked = false; // events are processed while waiting
        // The 10 ms timer can fire only if waitSeconds processes events while it waits.
        QTimer::singleShot(10, [&] { ticked = true; });
        t.restart();
        tf::core::waitSeconds(0.2);
        QVERIFY(ticked);
        // The bound is 195 ms, not 200, leaving a few milliseconds of slack for timer granularity.
        QVERIFY(t.elapsed() >= 195);
    }
};

QTEST_GUILESS_MAIN(TestFilePaths)
#include "test_file_paths.moc"
