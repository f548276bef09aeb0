/*
 * Checks the Windows-1252 codec in both directions. decode maps each byte to one UTF-16 character,
 * while byteFor and encode map characters back to bytes, and canEncode tells whether every
 * character in a string has a byte. The table rows cover the 0x80–0x9F bytes that differ from
 * Latin-1, including the undefined ones, which decode to their own C1 control. Other rows show
 * that encode writes one '?' for each character it cannot map, and the last test caps the output
 * at a byte count.
 */
#include "core/Windows1252.h"

#include <QTest>

using tf::core::Windows1252;

class TestWindows1252 : public QObject
{
    Q_OBJECT
private slots:
    // Every byte decodes to one character that encodes back to the same byte.
    void everyByteRoundTrips()
    {
        // The index equals the byte value, so all 256 bytes appear once and in order.
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString text = Windows1252::decode(all);
        // Exactly 256 characters means no byte was dropped or merged, and the round trip below
        // then shows that decoding is one-to-one.
        QCOMPARE(text.size(), 256);
        QVERIFY(Windows1252::canEncode(text));
        QCOMPARE(Windows1252::encode(text), all);
    }

    void table_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("character");
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("low quote") << 0x82 << 0x201A;
        QTest::newRow("left double quote") << 0x93 << 0x201C;
        QTest::newRow("right double quote") << 0x94 << 0x201D;
        QTest::newRow("em dash") << 0x97 << 0x2014;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("undefined 0x81 is its C1 control") << 0x81 << 0x0081;
        QTest::newRow("undefined 0x9D is its C1 control") << 0x9D << 0x009D;
        QTest::newRow("Latin-1 below") << 0x7F << 0x007F;
        QTest::newRow("Latin-1 above") << 0xA0 << 0x00A0;
        QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
    }
    void table()
    {
        QFETCH(int, byte);
        QFETCH(int, character);
        QCOMPARE(Windows1252::decode(QByteArray(1, static_cast<char>(byte))), QString(QChar(character)));
        // byteFor returns the byte as an int, so it compares directly with the table's column.
        QCOMPARE(Windows1252::byteFor(static_cast<char16_t>(character)), byte);
    }

    void charactersWithoutAByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        // U+0080 has no byte, because byte 0x80 decodes to the euro sign and not to this control.
        QTest::newRow("C1 control whose byte is the euro") << QStringLiteral("a\u0080b") << QByteArray("a?b");
        // Ł and ź have no byte and ó is 0xF3. The literal is split so that the following 'd' is
        // not read as part of the hex escape.
        QTest::newRow("Polish") << QStringLiteral("\u0141\u00F3d\u017A")
                                << QByteArray("?\xF3"
                                              "d?");
        // A surrogate pair is one character, so it yields one '?' and not two.
        QTest::newRow("astral character is one ?") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void charactersWithoutAByte()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QVERIFY(!Windows1252::canEncode(text));
        QCOMPARE(Windows1252::encode(text), encoded);
    }

    void encodeStopsAtMaxBytes()
    {
        // With a limit of 3, the euro gives 0x80, the emoji gives one '?' for its two UTF-16
        // units, and 'x' fills the third byte, so "yz" is dropped. The limit counts output bytes.
        QCOMPARE(Windows1252::encode(QStringLiteral("\u20AC\U0001F600xyz"), 3), QByteArray("\x80?x"));
        // A limit of zero writes nothing, even for encodable text.
        QCOMPARE(Windows1252::encode(QStringLiteral("abc"), 0), QByteArray());
        // An empty string counts as encodable.
        QVERIFY(Windows1252::canEncode(QString()));
    }
};

QTEST_APPLESS_MAIN(TestWindows1252)
#include "test_windows1252.moc"
