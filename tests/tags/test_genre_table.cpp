/*
 * Checks the two-way mapping between ID3v1 genre numbers and names against a table written out
 * here, apart from the program's own table. Numbers 0 to 100 have names. Any other number,
 * negative ones included, shows as "Alternative", and any name that is not matched exactly stores
 * 20. chosenGenre differs in two cases: 255 gives no value, and a number without an entry comes
 * back as its decimal text. fillGenreList must give all 101 names, in number order, with no
 * duplicates.
 */
#include "tags/GenreTable.h"

#include <QSet>
#include <QTest>

using tf::tags::GenreTable;

namespace {

// The names by number, written out independently of the program's table.
// clang-format off
const char* const kExpected[101] = {
    /*   0 */ "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    /*  10 */ "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    /*  20 */ "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip Hop", "Vocal", "Jazz+Funk",
    /*  30 */ "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    /*  40 */ "Alt. Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    /*  50 */ "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta Rap",
    /*  60 */ "Top 40", "Christian Rap", "Pop/Punk", "Jungle", "Native American", "Cabaret", "New Wave", "Phychedelic", "Rave", "Showtunes",
    /*  70 */ "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    /*  80 */ "Folk", "Folk/Rock", "National Folk", "Swing", "Fast-Fusion", "Bebob", "Latin", "Revival", "Celtic", "Blue Grass",
    /*  90 */ "Avantegarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    /* 100 */ "Humour",
};
// clang-format on

} // namespace

class TestGenreTable : public QObject
{
    Q_OBJECT
private slots:
    // Each index must give its name, and that name must give the same index back, so the two
    // lookups agree for every entry.
    void bothWaysForAllEntries()
    {
        for (int i = 0; i < 101; ++i) {
            const QString name = QString::fromLatin1(kExpected[i]);
            QCOMPARE(GenreTable::genreName(static_cast<qint16>(i)), name);
            QCOMPARE(GenreTable::genreNumber(name), static_cast<qint16>(i));
        }
    }

    // A tool shows 255 as no genre, never as the fallback "Alternative".
    void chosenGenreShowsNoneFor255()
    {
        QVERIFY(!GenreTable::chosenGenre(255));
        QCOMPARE(GenreTable::chosenGenre(0).value_or(QString()), QStringLiteral("Blues"));
        QCOMPARE(GenreTable::chosenGenre(20).value_or(QString()), QStringLiteral("Alternative"));
        QCOMPARE(GenreTable::chosenGenre(100).value_or(QString()), QStringLiteral("Humour"));
        // 147 has no entry, yet chosenGenre gives its digits rather than the "Alternative"
        // fallback that genreName uses for the same number.
        QCOMPARE(GenreTable::chosenGenre(147).value_or(QString()), QStringLiteral("147"));
    }

    void fillListHasAllNamesInNumberOrder()
    {
        const QStringList names = GenreTable::fillGenreList();
        QCOMPARE(names.size(), 101);
        for (int i = 0; i < 101; ++i)
            QCOMPARE(names.at(i), QString::fromLatin1(kExpected[i]));
        // Building a set drops equal strings, so a size of 101 proves that every name is distinct.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 101);
    }

    void numbersWithoutEntryShowAlternative_data()
    {
        QTest::addColumn<int>("number");
        // Covers both ends of qint16 and the numbers just outside 0..100; 255 is here because
        // genreName, unlike chosenGenre, still maps it to the fallback.
        for (int n : {-32768, -1, 101, 125, 147, 255, 256, 32767})
            QTest::addRow("%d", n) << n;
    }
    void numbersWithoutEntryShowAlternative()
    {
        QFETCH(int, number);
        QCOMPARE(GenreTable::genreName(static_cast<qint16>(number)), QStringLiteral("Alternative"));
    }

    void unknownNamesStore20_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("nothing chosen") << QString();
        // Matching is not normalised: different case, a trailing blank or digit text all miss and
        // give 20.
        QTest::newRow("other case") << QStringLiteral("blues");
        // The table holds "Phychedelic" for 67 and "Avantegarde" for 90, so the common spellings
        // find no entry and fall to 20.
        QTest::newRow("stock spelling of 67") << QStringLiteral("Psychedelic");
        QTest::newRow("stock spelling of 90") << QStringLiteral("Avantgarde");
        QTest::newRow("trailing blank") << QStringLiteral("Rock ");
        QTest::newRow("number text") << QStringLiteral("17");
    }
    void unknownNamesStore20()
    {
        QFETCH(QString, name);
        QCOMPARE(GenreTable::genreNumber(name), qint16(20));
    }

    // Names that share words or prefixes must each resolve to their own number, so a lookup by
    // prefix or substring would fail here.
    void lookAlikesKeepTheirOwnNumbers()
    {
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("Alternative")), qint16(20));
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("Alt. Rock")), qint16(40));
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("Phychedelic")), qint16(67));
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("Psychedelic Rock")), qint16(93));
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("R&B")), qint16(14));
        QCOMPARE(GenreTable::genreNumber(QStringLiteral("Rock & Roll")), qint16(78));
    }
};

QTEST_GUILESS_MAIN(TestGenreTable)
#include "test_genre_table.moc"
