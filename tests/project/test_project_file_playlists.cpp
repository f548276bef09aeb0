// Playlists from other players: a project file with the extension .m3u or .m3u8 leaves out its
// '#' lines and takes relative paths from its own folder; .klt files are read line for line.
#include "core/FileNameBytes.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tf::project;

namespace {

// Writes the bytes to path as they are. A failed open or a short write fails the running test, and
// the check returns only from this helper.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestPlaylistFile : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the playlist's file name, its bytes and the entries expected back. The name's
    // extension alone picks how the same bytes are read.
    void read_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries"); // "@" stands for the playlist's folder
        // These bytes serve both the extended M3U row and the .klt row, so the two rows show the
        // difference on '#' lines, a blank line, and relative paths with "..", "./" and a space.
        const QByteArray extended = "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\nsongs/a.wav\r\n"
                                    "/abs/b.mp3\r\n#EXTINF:-1,x\r\n../up/c.mp3\r\n\r\n./d e.wav";
        // Read as M3U, the '#' lines are dropped and the blank line stays as "". Each relative
        // path is joined to the folder, so "../up/c.mp3" ends up as the folder's parent followed
        // by "/up/c.mp3".
        QTest::newRow("extended m3u")
            << "list.m3u" << extended
            << QStringList{"@/songs/a.wav", "/abs/b.mp3", "@/../up/c.mp3", "", "@/d e.wav"};
        QTest::newRow("letter case of the extension")
            << "LIST.M3U" << QByteArray("#EXTM3U\nx.wav\n") << QStringList{"@/x.wav"};
        QTest::newRow("file address")
            << "list.m3u" << QByteArray("file:///m/a%20b.mp3\n") << QStringList{"/m/a b.mp3"};
        // "http", "rtsp" and "svn+ssh" are kept as addresses, while "c:d.wav" is expected to be
        // joined to the folder like any relative name.
        QTest::newRow("addresses of other schemes stay as they are")
            << "list.m3u" << QByteArray("http://host/a.mp3\nrtsp://cam/b\nsvn+ssh://h/c.wav\nc:d.wav\n")
            << QStringList{"http://host/a.mp3", "rtsp://cam/b", "svn+ssh://h/c.wav", "@/c:d.wav"};
        // UTF-8 by its name: a byte that is not UTF-8 is a name's byte, never Windows-1252.
        QTest::newRow("m3u8") << "list.M3U8"
                              << QByteArray("\xEF\xBB\xBF#EXTM3U\nBj\xC3\xB6rk.wav\nx\xE9.wav\n")
                              << QStringList{"@/Bj\u00f6rk.wav",
                                             "@/x" + tf::core::fileNames::fromBytes("\xE9") + ".wav"};
        // A playlist with nothing but '#' lines reads as an empty list, not as an error.
        QTest::newRow("only comments")
            << "list.m3u" << QByteArray("#EXTM3U\r\n#EXTINF:1,a\r\n") << QStringList{};
        // Under .klt, every line, '#' lines and relative paths included, comes back as written,
        // with no folder joined.
        QTest::newRow("a .klt keeps every line as it is")
            << "list.klt" << extended << QStringList{"#EXTM3U",
                                                     "#EXTINF:123,Artist - Title",
                                                     "songs/a.wav",
                                                     "/abs/b.mp3",
                                                     "#EXTINF:-1,x",
                                                     "../up/c.mp3",
                                                     "",
                                                     "./d e.wav"};
    }
    // Writes the row's bytes under its name in a fresh folder, reads them back and expands each
    // "@" entry against that folder before comparing.
    void read()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        // The folder is made absolute so the expanded "@" entries take the same absolute form the
        // reader is expected to give.
        const QString folder = QDir(dir.path()).absolutePath();
        const QString path = folder + "/" + name;
        writeBytes(path, bytes);
        const auto got = ProjectFile::read(path);
        QVERIFY(got.ok());
        QStringList expected;
        for (const QString& e : entries)
            expected << (e.startsWith("@") ? QDir::cleanPath(folder + e.mid(1)) : e);
        QCOMPARE(got.value(), expected);
    }

    // What the program saves as an M3U playlist reads back to the same list.
    void savedPlaylistReadsBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("saved.m3u");
        // The entries hold an empty line, a space, quotes, accented letters and an upper-case
        // extension. All are absolute, so reading the .m3u back joins no folder, and each must
        // return unchanged.
        const QStringList entries{"/music/a song.mp3", "", "/m/\u00e9t\u00e9 \"quoted\".wav", "/x/b.WAV"};
        QVERIFY(ProjectFile::write(path, entries).ok());
        const auto back = ProjectFile::read(path);
        QVERIFY(back.ok());
        QCOMPARE(back.value(), entries);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistFile)
#include "test_project_file_playlists.moc"
