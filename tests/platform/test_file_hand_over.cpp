/*
 * Tests FileHandOver, which passes file names from a second start of the program to the running
 * one over a local socket. The receiver listens on a path inside a private temporary folder and
 * emits filesReceived with the list. send connects, writes the message that encode builds, and
 * returns a Failure code with a reason when nothing is delivered. The tests cover byte-exact
 * names, the socket's mode and replacement, timeouts, dropping malformed input, and messages that
 * arrive in parts.
 */
#include "core/FileNameBytes.h"
#include "platform/FileHandOver.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tf;
using platform::FileHandOver;

namespace {

// Builds the 8-byte magic followed by the body length as 4 bytes, most significant first. For
// example, header(6) appends 00 00 00 06.
QByteArray header(quint32 bodyBytes)
{
    QByteArray h("TFFILES1");
    for (int shift = 24; shift >= 0; shift -= 8)
        h += char((bodyBytes >> shift) & 0xff);
    return h;
}

} // namespace

class TestFileHandOver : public QObject
{
    Q_OBJECT
    QTemporaryDir runtime;

    QString socketPath() const { return runtime.filePath("tunefold-1000.socket"); }

private slots:
    void namesArriveAsSent_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("one") << QStringList{"/music/song.mp3"};
        QTest::newRow("spaces, quotes, commas") << QStringList{"/a b/it's \"so\", well.wav", "/c/d.mp3"};
        QTest::newRow("line break, tab, backslash") << QStringList{"/x/first\nsecond\t\\.mp3"};
        // The first name holds bytes that are not valid UTF-8, and fromBytes keeps them in a
        // QString so that toBytes can restore them.
        QTest::newRow("not UTF-8") << QStringList{core::fileNames::fromBytes("/m\xe9lodie/\xff\xfe.wav"),
                                                  QString::fromUtf8("/mélodie/ü.wav")};
        QTest::newRow("a root-level name") << QStringList{"/-"};
        // An empty list is still one message, and it is delivered as an empty list.
        QTest::newRow("none: come forward") << QStringList{};
    }
    void namesArriveAsSent()
    {
        QFETCH(QStringList, names);
        FileHandOver receiver(socketPath());
        QVERIFY(receiver.listen());
        QSignalSpy received(&receiver, &FileHandOver::filesReceived);
        const core::Result<FileHandOver::Failure> sent = FileHandOver::send(socketPath(), names, 5000);
        QVERIFY2(sent, qPrintable(sent.reason()));
        // Delivery happens in the receiver's event loop, so the test waits for the signal.
        QTRY_COMPARE(received.size(), 1);
        const QStringList got = received[0][0].toStringList();
        QCOMPARE(got, names);
        // Also compares the bytes, so that a name which survives as text but not as the same bytes
        // on disk fails.
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(core::fileNames::toBytes(got[i]), core::fileNames::toBytes(names[i]));
    }

    // The socket is the user's alone, and a file left behind by an instance that ended without
    // removing it does not keep the next from listening.
    void socketIsPrivateAndAStaleOneIsReplaced()
    {
        QFile leftOver(socketPath()); // where the socket goes, as a crash may leave it
        QVERIFY(leftOver.open(QIODevice::WriteOnly));
        leftOver.close();
        FileHandOver receiver(socketPath());
        QVERIFY(receiver.listen());
        struct stat info = {};
        // lstat looks at the path itself and does not follow a link.
        QCOMPARE(::lstat(QFile::encodeName(socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        // No permission bits remain for the group or for others.
        QCOMPARE(info.st_mode & 077, 0u);
        QVERIFY(FileHandOver::send(socketPath(), {"/a.mp3"}, 5000));
    }

    // A second start never hangs: nobody listening fails at once, a listener that takes the
    // connection but never answers (a hung or an older program) fails at the timeout.
    void undeliveredNamesFailInTime()
    {
        QElapsedTimer t;
        t.start();
        // A path with nothing behind it must fail as NotDelivered within a second, well before the
        // 5 s timeout.
        const auto nobody = FileHandOver::send(runtime.filePath("nobody.socket"), {"/a.mp3"}, 5000);
        QVERIFY(!nobody);
        QCOMPARE(nobody.code(), FileHandOver::Failure::NotDelivered);
        QVERIFY(t.elapsed() < 1000);
        QFile notASocket(runtime.filePath("file.socket"));
        QVERIFY(notASocket.open(QIODevice::WriteOnly));
        QVERIFY(!FileHandOver::send(notASocket.fileName(), {"/a.mp3"}, 5000));
        QVERIFY(t.elapsed() < 1000);

        // A plain QLocalServer accepts the connection but never reads or replies. send must give
        // up at its 300 ms timeout, and 290 allows for timer granularity.
        QLocalServer hung;
        QVERIFY(hung.listen(runtime.filePath("hung.socket")));
        t.restart();
        const auto unanswered = FileHandOver::send(hung.fullServerName(), {"/a.mp3"}, 300);
        QVERIFY(!unanswered);
        QVERIFY(!unanswered.reason().isEmpty());
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(t.elapsed() < 3000);
    }

    // Whatever else arrives is dropped unanswered, and the listener goes on taking names.
    void malformedMessagesAreDropped_data()
    {
        QTest::addColumn<QByteArray>("message");
        // The length is given explicitly because the literal contains NULs.
        QTest::newRow("other magic") << QByteArray("TFFILES2\0\0\0\x07/a.mp3\0", 19);
        QTest::newRow("relative name") << header(6) + QByteArray("a.mp3\0", 6);
        // The second NUL ends an empty second name.
        QTest::newRow("empty name") << header(8) + QByteArray("/a.mp3\0\0", 8);
        QTest::newRow("no final NUL") << header(6) + QByteArray("/a.mp3");
        // Seven bytes are announced and nine are sent.
        QTest::newRow("more than announced") << header(7) + QByteArray("/a.mp3\0/b", 9);
        // The announced size exceeds the limit, so the message is rejected without waiting for the
        // body.
        QTest::newRow("beyond the size limit") << header(0xffffffffu) + QByteArray("/a.mp3\0", 7);
        QTest::newRow("text, not a message") << QByteArray("open /etc/passwd\n");
        // A body of only a NUL is a single empty name.
        QTest::newRow("a NUL alone") << header(1) + QByteArray("\0", 1);
    }
    void malformedMessagesAreDropped()
    {
        QFETCH(QByteArray, message);
        FileHandOver receiver(socketPath());
        QVERIFY(receiver.listen());
        QSignalSpy received(&receiver, &FileHandOver::filesReceived);
        QLocalSocket sender;
        sender.connectToServer(socketPath());
        QVERIFY(sender.waitForConnected(2000));
        sender.write(message);
        QVERIFY(sender.waitForBytesWritten(2000));
        // The receiver closes the connection itself.
        QTRY_COMPARE(sender.state(), QLocalSocket::UnconnectedState);
        // Nothing was sent back before the close.
        QCOMPARE(sender.bytesAvailable(), 0);
        QCOMPARE(received.size(), 0);
        // After a dropped message, the same listener still accepts a valid one.
        QVERIFY(FileHandOver::send(socketPath(), {"/after.mp3"}, 5000));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), QStringList{"/after.mp3"});
    }

    // A message may arrive in parts, its header too.
    void messageInPartsArrives()
    {
        FileHandOver receiver(socketPath());
        QVERIFY(receiver.listen());
        QSignalSpy received(&receiver, &FileHandOver::filesReceived);
        // The parts split the message inside the 8-byte magic (bytes 0–4 and 5–9), across the
        // 4-byte length (10–13) and into the body (from byte 14 on).
        const QByteArray message = FileHandOver::encode({"/in/parts.wav"});
        QLocalSocket sender;
        sender.connectToServer(socketPath());
        QVERIFY(sender.waitForConnected(2000));
        for (const QByteArray& part :
             {message.left(5), message.mid(5, 5), message.mid(10, 4), message.mid(14)}) {
            sender.write(part);
            QVERIFY(sender.waitForBytesWritten(2000));
            // The pause lets each part arrive as its own read.
            QTest::qWait(50);
        }
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toStringList(), QStringList{"/in/parts.wav"});
    }

    void encodedMessageDecodes()
    {
        const QStringList names{"/a.mp3", core::fileNames::fromBytes("/\x80\n.wav")};
        // decode returns an optional. A round trip must give back the names, including a name with
        // byte 0x80 and a line break.
        QCOMPARE(FileHandOver::decode(FileHandOver::encode(names)), std::optional<QStringList>(names));
        // No names at all: a start without files, asking the program to come forward.
        QCOMPARE(FileHandOver::decode(FileHandOver::encode({})), std::optional<QStringList>(QStringList()));
        // A truncated header decodes to nothing.
        QVERIFY(!FileHandOver::decode(QByteArray("TFFI")));
    }
};

QTEST_GUILESS_MAIN(TestFileHandOver)
#include "test_file_hand_over.moc"
