#include "TestFiles.h"
#include "core/FileNameBytes.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

using tf::project::ProjectFile;
namespace fileNames = tf::core::fileNames;
using Code = tf::project::ProjectFileFailure;

namespace {
} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("comma and spaces") << QStringList{"/a.mp3", "/Music/Hello, World.wav"}
                                          << QByteArray("/a.mp3\r\n/Music/Hello, World.wav\r\n");
        QTest::newRow("empty list") << QStringList{} << QByteArray();
        QTest::newRow("one empty entry") << QStringList{""} << QByteArray("\r\n");
        QTest::newRow("quotes, hash, umlaut")
            << QStringList{"#EXTM3U", "/m/\"quoted\" 'x'.mp3", "/m/Größe.wav"}
            << QByteArray("#EXTM3U\r\n/m/\"quoted\" 'x'.mp3\r\n/m/Gr\xc3\xb6\xc3\x9f"
                          "e.wav\r\n");
        // The reader drops a leading byte order mark, so the writer puts one ahead of this one.
        QTest::newRow("first entry starts with U+FEFF")
            << QStringList{QString(QChar::ByteOrderMark) + "/a.mp3", QString(QChar::ByteOrderMark)}
            << QByteArray("\xef\xbb\xbf\xef\xbb\xbf/a.mp3\r\n\xef\xbb\xbf\r\n");
    }
    void roundTrip()
    {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.klt");
        QVERIFY(ProjectFile::write(path, entries).ok());
        QCOMPARE(tf::test::contentsOrMark(path), bytes);
        const auto back = ProjectFile::read(path);
        QVERIFY(back.ok());
        QCOMPARE(back.value(), entries);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.klt"});
    }

    // A name that is not UTF-8 is written as its bytes and read back as the same name, in a
    // project saved under such a name too. Such a file is not UTF-8 as a whole, so it is read as
    // Windows-1252 except for the lines whose bytes name a file that the Windows-1252 reading
    // does not: an entry whose file is gone comes back in that reading.
    void foreignNamesRoundTrip()
    {
        tf::test::ForeignNamesTempDir dir;
        const auto at = [&](const QByteArray& name) { return dir.path() + '/' + fileNames::fromBytes(name); };
        for (const QByteArray& name : {QByteArray("caf\xe9.wav"), QByteArray("Gr\xc3\xb6\xc3\x9f"
                                                                             "e.mp3")})
            QVERIFY(tf::test::writeFile(at(name)));
        const QStringList entries{at("caf\xe9.wav"),
                                  at("Gr\xc3\xb6\xc3\x9f"
                                     "e.mp3"),
                                  fileNames::fromBytes("/gone/x\xe9.mp3")};
        for (const QByteArray& project : {QByteArray("p\xe9.klt"), QByteArray("p.m3u")}) {
            QVERIFY(ProjectFile::write(at(project), entries).ok());
            QCOMPARE(tf::test::contentsOrMark(at(project)),
                     fileNames::toBytes(entries.join("\r\n")) + "\r\n");
            const auto back = ProjectFile::read(at(project));
            QVERIFY(back.ok());
            QCOMPARE(back.value(),
                     (QStringList{entries[0], entries[1], QString::fromUtf8("/gone/x\xc3\xa9.mp3")}));
        }
        // A playlist's address of such a file names it too.
        QVERIFY(tf::test::writeFile(
            at("l.m3u"), "file://" + fileNames::toBytes(at("caf\xe9.wav")).toPercentEncoding("/") + "\n"));
        const auto fromAddress = ProjectFile::read(at("l.m3u"));
        QVERIFY(fromAddress.ok());
        QCOMPARE(fromAddress.value(), QStringList{at("caf\xe9.wav")});
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("mixed, empty lines kept")
            << QByteArray("a\n\r\nb\r\rc") << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("UTF-8 byte order mark dropped") << QByteArray("\xef\xbb\xbfx\r\n") << QStringList{"x"};
        QTest::newRow("NUL bytes stay in the entry")
            << QByteArray("a\0b\r\n\0\r\n", 8)
            << QStringList{QString("a") + QChar(0) + "b", QString(QChar(0))};
        QTest::newRow("Windows-1252 fallback") << QByteArray("C:\\M\xfcsik\\\x80 \x93hi\x94.mp3\r\n")
                                               << QStringList{QString::fromUtf8("C:\\Müsik\\€ “hi”.mp3")};
        QTest::newRow("cut UTF-8 sequence at the end") << QByteArray("a\r\n\xc3") << QStringList{"a", "Ã"};
        QTest::newRow("one bad byte makes the whole file 1252")
            << QByteArray("Gr\xc3\xb6\xc3\x9f"
                          "e\r\n\xe9\r\n")
            << QStringList{QString::fromUtf8("GrÃ¶ÃŸe"), "é"};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.klt");
        QVERIFY(tf::test::writeFile(path, bytes));
        const auto got = ProjectFile::read(path);
        QVERIFY(got.ok());
        QCOMPARE(got.value(), entries);
    }

    void veryLongLineAndBinary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("long.klt");
        const QByteArray longLine(3 * 1024 * 1024, 'x');
        QVERIFY(tf::test::writeFile(path, longLine + "\r\nshort"));
        auto got = ProjectFile::read(path);
        QVERIFY(got.ok());
        QCOMPARE(got.value().size(), 2);
        QCOMPARE(got.value()[0].size(), longLine.size());

        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) & 0xff));
        QVERIFY(tf::test::writeFile(path, binary));
        got = ProjectFile::read(path);
        QVERIFY(got.ok());
        QVERIFY(!got.value().isEmpty());
        for (const QString& e : got.value())
            QVERIFY(!e.contains('\r') && !e.contains('\n'));
    }

    void readErrorsAreReported()
    {
        QTemporaryDir dir;
        // A folder cannot be opened as a file.
        QVERIFY(QDir(dir.path()).mkdir("folder.klt"));
        auto got = ProjectFile::read(dir.filePath("folder.klt"));
        QVERIFY(!got.ok());
        QVERIFY(got.value().isEmpty());
        QVERIFY(got.reason().contains(QDir::toNativeSeparators(dir.filePath("folder.klt"))));

        got = ProjectFile::read(dir.filePath("missing.klt"));
        QCOMPARE(got.code(), Code::OpenFailed);
        QVERIFY(got.reason().contains("missing.klt"));

        // A sparse file above the size limit is refused without being read.
        QFile huge(dir.filePath("huge.klt"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(ProjectFile::kMaxBytes + 1));
        huge.close();
        got = ProjectFile::read(huge.fileName());
        QCOMPARE(got.code(), Code::TooLarge);
    }

    void failedWriteLeavesExistingFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("keep.klt");
        QVERIFY(tf::test::writeFile(path, "old\r\n"));

        // An entry with a line break would come back as two entries: nothing is written.
        auto error = ProjectFile::write(path, {"new", "bad\nname.mp3"});
        QCOMPARE(error.code(), Code::EntryHasLineBreak);
        QVERIFY(error.reason().contains("keep.klt"));
        QCOMPARE(tf::test::contentsOrMark(path), QByteArray("old\r\n"));

        error = ProjectFile::write(dir.filePath("no/such/folder/x.klt"), {"a"});
        QCOMPARE(error.code(), Code::WriteFailed);
        QVERIFY(!error.reason().isEmpty());

        // A successful write replaces the file whole and leaves no temporary file behind.
        QVERIFY(ProjectFile::write(path, {"new"}).ok());
        QCOMPARE(tf::test::contentsOrMark(path), QByteArray("new\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.klt"});
    }

    // A save updates the file the user's name leads to, as an editor does.
    void saveUpdatesTheFileTheNameLeadsTo()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("real"));
        const QString real = dir.filePath("real/list.klt");
        const QString link = dir.filePath("link.klt");
        QVERIFY(tf::test::writeFile(real, "old\r\n"));
        const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(real, permissions));
        QVERIFY(QFile::link(real, link));

        QVERIFY(ProjectFile::write(link, {"new"}).ok());
        QVERIFY(QFileInfo(link).isSymLink()); // the link stays a link
        QCOMPARE(tf::test::contentsOrMark(real), QByteArray("new\r\n"));
        QCOMPARE(QFile::permissions(real) & 0x7077, permissions); // owner, group, others
        QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"list.klt"});

        // A folder of that name is refused, and so is a file that may not be written.
        const auto onFolder = ProjectFile::write(dir.filePath("real"), {"x"});
        QCOMPARE(onFolder.code(), Code::WriteFailed);
        QVERIFY(QFileInfo(dir.filePath("real")).isDir());
        if (::geteuid() == 0)
            QSKIP("a read-only file can be written by root");
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner));
        QCOMPARE(ProjectFile::write(link, {"newer"}).code(), Code::WriteFailed);
        QCOMPARE(tf::test::contentsOrMark(real), QByteArray("new\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "test_project_file.moc"
