/*
 * Maps ID3v1 genre numbers to names and back with a table of names indexed by genre number.
 * genreName and genreNumber always give an answer, falling back to kFallbackNumber; chosenGenre
 * and lookup report no genre as nothing. tagName and tagNumber serve the tag side: they ask
 * TagLib's own genre list first and use this table only when TagLib has no answer.
 */
#include "tags/GenreTable.h"

#include <QtGlobal>

#include <id3v1genres.h>

#include <algorithm>
#include <array>

namespace tf::tags {

namespace {

// Index = genre number. 0..79 follow the published ID3v1 list, 80..100 its common extension,
// each in this program's own spelling (27, 40, 59, 62, 67, 81, 84, 89 and 90 differ from it).
constexpr std::array<const char*, GenreTable::kCount> kNames = {
    // 0
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    // 10
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    // 20
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip Hop",
    "Vocal", "Jazz+Funk",
    // 30
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    // 40
    "Alt. Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic",
    // 50
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock",
    "Comedy", "Cult", "Gangsta Rap",
    // 60
    "Top 40", "Christian Rap", "Pop/Punk", "Jungle", "Native American", "Cabaret", "New Wave", "Phychedelic",
    "Rave", "Showtunes",
    // 70
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll",
    "Hard Rock",
    // 80
    "Folk", "Folk/Rock", "National Folk", "Swing", "Fast-Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Blue Grass",
    // 90
    "Avantegarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic",
    // 100
    "Humour"};

} // namespace

QString GenreTable::genreName(qint16 number)
{
    // A number without an entry reads as the fallback entry's name, never as an error.
    return QLatin1String(kNames[hasEntry(number) ? number : kFallbackNumber]);
}

qint16 GenreTable::genreNumber(const QString& name)
{
    // The match is exact and case-sensitive; an unmatched name gives the fallback number.
    for (int i = 0; i < kCount; ++i) {
        if (name == QLatin1String(kNames[i]))
            return static_cast<qint16>(i);
    }
    return kFallbackNumber;
}

QStringList GenreTable::fillGenreList()
{
    QStringList names;
    names.reserve(kCount);
    // The list keeps the table's order, so each name's index is its genre number, which lookup
    // relies on.
    for (const char* n : kNames)
        names.append(QLatin1String(n));
    return names;
}

std::optional<QString> GenreTable::chosenGenre(int number)
{
    // A number without an entry gives its decimal digits, so a genre outside the table is still
    // shown.
    if (number == kNoGenre)
        return std::nullopt;
    return hasEntry(number) ? genreName(static_cast<qint16>(number)) : QString::number(number);
}

std::optional<qint16> GenreTable::lookup(const QString& nameOrNumber)
{
    // Up to three digits read as a number: "17" and "017" both give 17. "0017" has four
    // characters, is compared as a name and fails. An empty string passes the digit test but is
    // sent to the name search, where no name matches.
    const bool digits = std::all_of(nameOrNumber.begin(), nameOrNumber.end(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!nameOrNumber.isEmpty() && nameOrNumber.size() <= 3 && digits) {
        const int number = nameOrNumber.toInt();
        if (hasEntry(number))
            return static_cast<qint16>(number);
        return std::nullopt;
    }
    const QStringList names = fillGenreList();
    // The whole list is searched for an exact match before any case-insensitive one, so "rock"
    // finds Rock only in the second pass.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == nameOrNumber)
            return static_cast<qint16>(i);
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(nameOrNumber, Qt::CaseInsensitive) == 0)
            return static_cast<qint16>(i);
    }
    return std::nullopt;
}

QString GenreTable::tagName(int number)
{
    // TagLib's spelling comes first, so for a number both lists cover, the result can differ from
    // genreName.
    const TagLib::String genre = TagLib::ID3v1::genre(number);
    if (!genre.isEmpty())
        return QString::fromUtf8(genre.toCString(true));
    if (hasEntry(number))
        return genreName(static_cast<qint16>(number));
    return QString();
}

int GenreTable::tagNumber(const QString& name)
{
    // An empty name means no genre.
    if (name.isEmpty())
        return kNoGenre;
    // A name TagLib does not know, or an index outside the range below kNoGenre, falls through to
    // lookup, which also accepts digits and names in any case; a name neither knows gives
    // kNoGenre.
    const int index = TagLib::ID3v1::genreIndex(TagLib::String(name.toStdString(), TagLib::String::UTF8));
    if (index >= 0 && index < kNoGenre)
        return index;
    return lookup(name).value_or(kNoGenre);
}

} // namespace tf::tags
