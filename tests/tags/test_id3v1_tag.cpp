/*
 * Checks Id3v1Tag, the fixed 128-byte record at a file's end. The tests cover its byte layout on
 * render, text conversion to and from Windows-1252 bytes, the year and track fields, the refusal
 * of anything that is not a tag, and the shared ID3v1 suite read through readTsv. Most tests
 * render a blank tag, patch bytes at fixed offsets and then parse it. Those offsets (title 3,
 * artist 33, album 63, year 93, comment 97, genre 127) must therefore match the renderer's.
 */
#include "tags/Id3v1Tag.h"

#include "TestAudio.h"
#include "TsvTable.h"

#include <QTest>

using tf::tags::Id3v1Tag;

namespace {

// Drops trailing spaces only, the form in which parse() returns text, so the suite's padded values
// compare equal; leading spaces and other blanks stay.
QString trimmedRight(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

} // namespace

class TestId3v1Tag : public QObject
{
    Q_OBJECT
private slots:
    void renderLayout()
    {
        Id3v1Tag t;
        t.title = QStringLiteral("Title");
        t.artist = QStringLiteral("Artist");
        t.album = QStringLiteral("Album");
        t.comment = QStringLiteral("Comment");
        t.year = 2003;
        t.genre = 7;
        const QByteArray b = t.render();
        // Each field is padded with NUL bytes, not spaces, up to its full width.
        QCOMPARE(b.size(), 128);
        QCOMPARE(b.left(3), QByteArray("TAG"));
        QCOMPARE(b.mid(3, 30), QByteArray("Title").leftJustified(30, '\0'));
        QCOMPARE(b.mid(33, 30), QByteArray("Artist").leftJustified(30, '\0'));
        QCOMPARE(b.mid(63, 30), QByteArray("Album").leftJustified(30, '\0'));
        QCOMPARE(b.mid(93, 4), QByteArray("2003"));
        QCOMPARE(b.mid(97, 30), QByteArray("Comment").leftJustified(30, '\0'));
        // The genre is one raw byte, so 7 is stored as byte 0x07, not as text.
        QCOMPARE(static_cast<uchar>(b.at(127)), uchar(7));
    }

    void textConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("latin-1 kept")
            << QStringLiteral("Bj\u00F6rk \u00E9t\u00E9") << QByteArray("Bj\xF6rk \xE9t\xE9");
        // Characters outside Latin-1 that Windows-1252 has, such as the euro sign, curly quotes,
        // the dash and Š, each become a single byte in 0x80..0x9F.
        QTest::newRow("Windows-1252 above Latin-1") << QStringLiteral("\u20AC 5 \u201Chi\u201D \u2014 \u0160")
                                                    << QByteArray("\x80 5 \x93hi\x94 \x97 \x8A");
        // Each unmappable character becomes one '?': Ł and ź give '?' while ó, which the code page
        // has, keeps its byte.
        QTest::newRow("outside Windows-1252") << QStringLiteral("\u20AC \u0141\u00F3d\u017A")
                                              << QByteArray("\x80 ?\xF3"
                                                            "d?");
        // A character outside the BMP is two UTF-16 units in QString yet turns into a single '?'.
        QTest::newRow("astral is one ?") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
        QTest::newRow("cut at 30") << QString(40, QLatin1Char('x')) << QByteArray(30, 'x');
        // The 30-byte limit applies after conversion: 35 CJK characters become 35 '?' and are then
        // cut to 30.
        QTest::newRow("cut after conversion") << QString(35, QChar(0x4E2D)) << QByteArray(30, '?');
        QTest::newRow("blank kept") << QStringLiteral(" ") << QByteArray(" ");
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void textConversion()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, field);
        // textField and the artist slot of render() must agree; render only adds the NUL padding.
        QCOMPARE(Id3v1Tag::textField(text, 30), field);
        Id3v1Tag t;
        t.artist = text;
        QCOMPARE(t.render().mid(33, 30), field.leftJustified(30, '\0'));
    }

    // Tags written on Windows hold the euro sign and curly quotes as bytes 0x80..0x9F.
    void readingTakesWindows1252()
    {
        QByteArray b = Id3v1Tag().render();
        const QByteArray title("\x80 \x93hi\x94 \x85\x9F");
        // Only the title is patched into a blank rendered tag, so rendering the parsed tag must
        // give back exactly b.
        b.replace(3, title.size(), title);
        const auto t = Id3v1Tag::parse(b);
        QVERIFY(t);
        // 0x85 reads as the ellipsis and 0x9F as Y with diaeresis, their Windows-1252 meanings.
        QCOMPARE(t->title, QStringLiteral("\u20AC \u201Chi\u201D \u2026\u0178"));
        QCOMPARE(t->render(), b);
    }

    void readingTrimsPaddingAndJunk()
    {
        QByteArray b = Id3v1Tag().render();
        // The title ends at the first NUL. Bytes after it are ignored and the spaces before it
        // trimmed, which gives "Title".
        b.replace(3, 12, QByteArray("Title  \0junk", 12));
        b.replace(33, 30, QByteArray(30, ' '));
        // Leading spaces survive, since only trailing padding is removed: "  Album " reads as "
        // Album".
        b.replace(63, 8, QByteArray("  Album "));
        const auto t = Id3v1Tag::parse(b);
        QVERIFY(t);
        QCOMPARE(t->title, QStringLiteral("Title"));
        QCOMPARE(t->artist, QString());
        QCOMPARE(t->album, QStringLiteral("  Album"));
    }

    void trackSurvivesWhenCommentLeavesRoom()
    {
        Id3v1Tag t;
        t.track = 12;
        t.comment = QString(28, QLatin1Char('c'));
        QByteArray b = t.render();
        // With 28 comment bytes, byte 125 stays zero and byte 126 holds the track.
        QCOMPARE(b.at(125), '\0');
        QCOMPARE(static_cast<uchar>(b.at(126)), uchar(12));
        QCOMPARE(Id3v1Tag::parse(b)->track, 12);
        QCOMPARE(Id3v1Tag::parse(b)->comment, t.comment);

        // The 29th character lands on byte 125. Byte 126 is then left zero, the track is not
        // written, and parse gives track 0.
        t.comment = QString(29, QLatin1Char('c'));
        b = t.render();
        QCOMPARE(b.mid(97, 30), QByteArray(29, 'c') + QByteArray(1, '\0'));
        QCOMPARE(Id3v1Tag::parse(b)->track, 0);
    }

    void yearField_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QByteArray>("field");
        // Only years of one to four digits are written: 0, negatives and five digits leave four
        // NUL bytes, and 999 becomes three digits plus a NUL.
        QTest::newRow("four digits") << 1999 << QByteArray("1999");
        QTest::newRow("zero is empty") << 0 << QByteArray(4, '\0');
        QTest::newRow("short") << 999 << QByteArray("999\0", 4);
        QTest::newRow("negative is empty") << -5 << QByteArray(4, '\0');
        QTest::newRow("five digits is empty") << 12345 << QByteArray(4, '\0');
    }
    void yearField()
    {
        QFETCH(int, year);
        QFETCH(QByteArray, field);
        Id3v1Tag t;
        t.year = static_cast<qint16>(year);
        QCOMPARE(t.render().mid(93, 4), field);
    }

    void rawYearGoesBackUnchanged()
    {
        QByteArray b = Id3v1Tag().render();
        // A year field that is not all digits parses as year 0 but is kept raw, so rendering again
        // writes "19x4" unchanged.
        b.replace(93, 4, QByteArray("19x4"));
        auto t = Id3v1Tag::parse(b);
        QCOMPARE(t->year, qint16(0));
        QCOMPARE(t->render().mid(93, 4), QByteArray("19x4"));
    }

    void rejectsWhatIsNoTag()
    {
        QVERIFY(!Id3v1Tag::parse(QByteArray()));
        QVERIFY(!Id3v1Tag::parse(QByteArray(128, 'x')));
        // Starts with "TAG" but is 127 bytes, one short of the full size.
        QVERIFY(!Id3v1Tag::parse(QByteArray("TAG") + QByteArray(124, '\0')));
        // The marker is case-sensitive: 128 bytes starting with lowercase "tag" are refused.
        QVERIFY(!Id3v1Tag::parse(QByteArray("tag") + QByteArray(125, '\0')));
    }

    // Every tag of the ID3v1 test suite reads as its published values.
    void sharedSuite()
    {
        const QString dir = tf::test::sharedTestData();
        if (dir.isEmpty())
            QSKIP("The shared test files are absent (TUNEFOLD_TESTDATA); the ID3v1 suite is not checked.");
        const auto rows = tf::test::readTsv(dir + QStringLiteral("/id3v1-suite/expected.tsv"));
        // The exact row count catches a table that readTsv could only partly read, or not read at
        // all, in which case it gives no rows.
        QVERIFY2(rows.size() == 274, "id3v1-suite/expected.tsv has not the 274 rows it should");
        for (const auto& row : rows) {
            const QByteArray bytes = QByteArray::fromHex(row.value(QStringLiteral("tag_hex")).toLatin1());
            const auto t = Id3v1Tag::parse(bytes);
            const QString file = row.value(QStringLiteral("file"));
            const QByteArray where = file.toUtf8();
            // A row whose header is not "TAG" describes bytes that must not parse at all.
            if (row.value(QStringLiteral("header")) != QLatin1String("TAG")) {
                QVERIFY2(!t, where.constData());
                continue;
            }
            QVERIFY2(t, where.constData());
            QCOMPARE(t->title, trimmedRight(row.value(QStringLiteral("title"))));
            QCOMPARE(t->artist, trimmedRight(row.value(QStringLiteral("artist"))));
            QCOMPARE(t->album, trimmedRight(row.value(QStringLiteral("album"))));
            QCOMPARE(t->comment, trimmedRight(row.value(QStringLiteral("comment"))));
            const QString year = trimmedRight(row.value(QStringLiteral("year")));
            // The expected year is a number only when every character left after trimming is a
            // digit; otherwise parse must give 0, as it does for raw years.
            bool digits = !year.isEmpty();
            for (QChar c : year)
                digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            QCOMPARE(t->year, static_cast<qint16>(digits ? year.toInt() : 0));
            QCOMPARE(t->track, row.value(QStringLiteral("track")).toInt());
            QCOMPARE(t->genre, row.value(QStringLiteral("genre")).toInt());
            // Rendering what was read gives the same values back.
            const auto again = Id3v1Tag::parse(t->render());
            QCOMPARE(again->title, t->title);
            QCOMPARE(again->comment, t->comment);
            QCOMPARE(again->track, t->track);
            QCOMPARE(again->genre, t->genre);
            QCOMPARE(again->year, t->year);
        }
    }
};

QTEST_GUILESS_MAIN(TestId3v1Tag)
#include "test_id3v1_tag.moc"
