/*
 * Checks the fileNames conversions between raw file-name bytes and QString. fromBytes followed by
 * toBytes must give back the same bytes. hasForeignBytes must flag input that is not valid UTF-8,
 * and shown must render each such byte as a backslash-x escape. fromLocalUrl must turn a file
 * URL's percent-escapes into the exact bytes. utf8Text is the reference decoder that the expected
 * text is compared through.
 */
#include "core/FileNameBytes.h"

#include <QStringDecoder>
#include <QTest>
#include <QUrl>

namespace fileNames = tf::core::fileNames;

namespace {

QString utf8Text(const QByteArray& bytes)
{
    // ConvertInitialBom keeps a leading byte order mark as a character instead of removing it, so
    // the rows that start with one compare equal.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

} // namespace

class TestFileNameBytes : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QByteArray>("shown"); // UTF-8
        QTest::newRow("ascii") << QByteArray("/music/a b'c\".wav") << false
                               << QByteArray("/music/a b'c\".wav");
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac.wav") << false
                               << QByteArray("caf\xc3\xa9 \xe2\x82\xac.wav");
        // U+10080: its second surrogate lies in the range that carries foreign bytes.
        QTest::newRow("four-byte character")
            << QByteArray("\xf0\x90\x82\x80.wav") << false << QByteArray("\xf0\x90\x82\x80.wav");
        // The foreign byte is shown as a backslash, 'x' and two upper-case hex digits, while the
        // rest stays as text.
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.wav") << true << QByteArray("caf\\xE9.wav");
        // The literal is split so the hex escape ends before 'b', which would otherwise be read as
        // a further hex digit; the same holds for 'a' in the stray-continuation row.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << true << QByteArray("a\\xC0\\xAFb");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xed\xa0\x80") << true << QByteArray("\\xED\\xA0\\x80");
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xf5\x80\x80\x80") << true << QByteArray("\\xF5\\x80\\x80\\x80");
        QTest::newRow("cut sequence at the end")
            << QByteArray("x\xe2\x82") << true << QByteArray("x\\xE2\\x82");
        QTest::newRow("stray continuation") << QByteArray("\x80"
                                                          "a")
                                            << true << QByteArray("\\x80a");
        // The valid four-byte character stays text and only the trailing byte is escaped.
        QTest::newRow("foreign beside a four-byte character")
            << QByteArray("\xf0\x90\x82\x80\xff") << true << QByteArray("\xf0\x90\x82\x80\\xFF");
        QTest::newRow("byte order mark first")
            << QByteArray("\xef\xbb\xbf/a.wav") << false << QByteArray("\xef\xbb\xbf/a.wav");
        // A byte order mark after a foreign byte is kept as ordinary text.
        QTest::newRow("byte order mark after a foreign byte")
            << QByteArray("\xff\xef\xbb\xbf") << true << QByteArray("\\xFF\xef\xbb\xbf");
        QTest::newRow("newline") << QByteArray("a\nb.wav") << false << QByteArray("a\nb.wav");
        // Empty input stays empty and is not foreign.
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
    }

    // Every name comes back as the same bytes; valid UTF-8 reads as UTF-8, a leading byte order
    // mark included (QString::fromUtf8 would drop it).
    void roundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, foreign);
        QFETCH(QByteArray, shown);
        const QString name = fileNames::fromBytes(bytes);
        // The round trip must hold for every row, foreign or not.
        QCOMPARE(fileNames::toBytes(name), bytes);
        QCOMPARE(fileNames::hasForeignBytes(name), foreign);
        QCOMPARE(fileNames::shown(name), utf8Text(shown));
        // Only valid names must equal the plain UTF-8 reading; foreign ones hold their bytes in
        // another form.
        if (!foreign)
            QCOMPARE(name, utf8Text(bytes));
    }

    // A dropped address names the bytes it encodes; Qt's own reading would name another file.
    void localUrl_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("path"); // bytes
        // %E9 decodes to that single byte, not to a UTF-8 character.
        QTest::newRow("foreign byte") << QByteArray("file:///m/caf%E9.wav") << QByteArray("/m/caf\xe9.wav");
        // %25 yields a literal '%' and decoding is done once, so "%41" stays as three characters
        // and is not read again.
        QTest::newRow("utf-8, space, percent")
            << QByteArray("file:///m/caf%C3%A9%20%2541.mp3") << QByteArray("/m/caf\xc3\xa9 %41.mp3");
        QTest::newRow("newline") << QByteArray("file:///m/a%0Ab.wav") << QByteArray("/m/a\nb.wav");
        // A "localhost" host still counts as a local file.
        QTest::newRow("localhost") << QByteArray("file://localhost/m/x%FF") << QByteArray("/m/x\xff");
        // A scheme other than file gives an empty path.
        QTest::newRow("not a file") << QByteArray("https://example.org/a.mp3") << QByteArray();
    }
    void localUrl()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, path);
        QCOMPARE(fileNames::toBytes(fileNames::fromLocalUrl(QUrl::fromEncoded(address))), path);
    }

    // Every byte value alone and after a lead byte round-trips.
    void everyBytePair()
    {
        // All 65536 two-byte inputs, which covers every lead byte followed by every possible
        // second byte, including cut sequences and lone continuations.
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                const QByteArray bytes{static_cast<char>(first), static_cast<char>(second)};
                QCOMPARE(fileNames::toBytes(fileNames::fromBytes(bytes)), bytes);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestFileNameBytes)
#include "test_file_name_bytes.moc"
