/*
 * Reads and writes the 128-byte ID3v1 trailer at fixed byte offsets. parse slices each field out,
 * decodes it from Windows-1252 and detects an ID3v1.1 track byte. render fills a NUL buffer at the
 * same offsets. of and values convert to and from TagValues, mapping the genre through GenreTable.
 */
#include "tags/Id3v1Tag.h"

#include "core/Windows1252.h"
#include "tags/GenreTable.h"
#include "tags/TagFieldRules.h"

namespace tf::tags {

namespace {

// Offsets follow from 30-byte text fields after the 3-byte "TAG": 3+30=33, 63, 93, then a 4-byte
// year to 97, and a comment to 127. Byte 126 is the comment's last byte, which doubles as the
// track.
constexpr int kTitleAt = 3;
constexpr int kArtistAt = 33;
constexpr int kAlbumAt = 63;
constexpr int kYearAt = 93;
constexpr int kYearLength = 4;
constexpr int kCommentAt = 97;
constexpr int kTrackAt = 126;
constexpr int kGenreAt = 127;

QString readText(const QByteArray& trailer, int at, int length)
{
    // Cutting at the first NUL comes before dropping blanks, so "AB \0xy" reads as "AB".
    QByteArray field = trailer.mid(at, length);
    const int nul = field.indexOf('\0');
    if (nul >= 0)
        field.truncate(nul);
    while (!field.isEmpty() && field.endsWith(' '))
        field.chop(1);
    return core::Windows1252::decode(field);
}

void put(QByteArray& out, int at, const QByteArray& bytes)
{
    out.replace(at, bytes.size(), bytes);
}

} // namespace

std::optional<Id3v1Tag> Id3v1Tag::parse(const QByteArray& trailer)
{
    if (trailer.size() != kSize || !trailer.startsWith("TAG"))
        return std::nullopt;
    Id3v1Tag tag;
    tag.title = readText(trailer, kTitleAt, kTextLength);
    tag.artist = readText(trailer, kArtistAt, kTextLength);
    tag.album = readText(trailer, kAlbumAt, kTextLength);
    // Kept verbatim so that render writes back a year field that is not a number unchanged.
    tag.rawYear = trailer.mid(kYearAt, kYearLength);

    const QString yearText = readText(trailer, kYearAt, kYearLength);
    bool number = !yearText.isEmpty();
    // QChar::isDigit also accepts non-ASCII digits, hence the < 0x80 test: "1999" gives 1999,
    // "19a9" or an empty field gives 0.
    for (QChar c : yearText)
        number = number && c.isDigit() && c.unicode() < 0x80;
    tag.year = number ? static_cast<qint16>(yearText.toInt()) : 0;

    // ID3v1.1: a NUL before the last comment byte marks that byte as the track number.
    const auto trackByte = static_cast<uchar>(trailer.at(kTrackAt));
    // A zero track byte means an ID3v1.0 comment of the full 30 bytes. A NUL at 125 with 7 at 126
    // gives track 7 and a 28-byte comment.
    if (trailer.at(kTrackAt - 1) == '\0' && trackByte != 0) {
        tag.track = trackByte;
        tag.comment = readText(trailer, kCommentAt, kShortCommentLength);
    } else {
        tag.comment = readText(trailer, kCommentAt, kTextLength);
    }
    tag.genre = static_cast<uchar>(trailer.at(kGenreAt));
    return tag;
}

QByteArray Id3v1Tag::textField(const QString& text, int length)
{
    return core::Windows1252::encode(text, length);
}

QByteArray Id3v1Tag::render() const
{
    // Starting from all NULs leaves unset fields empty. It also keeps byte 125 NUL under a comment
    // of at most 28 bytes, so the track reads back.
    QByteArray out(kSize, '\0');
    put(out, 0, QByteArrayLiteral("TAG"));
    put(out, kTitleAt, textField(title, kTextLength));
    put(out, kArtistAt, textField(artist, kTextLength));
    put(out, kAlbumAt, textField(album, kTextLength));

    if (rawYear.size() == kYearLength)
        put(out, kYearAt, rawYear);
    else if (year > 0 && year <= 9999)
        put(out, kYearAt, QByteArray::number(year));

    const QByteArray commentBytes = textField(comment, kTextLength);
    // A comment longer than 28 bytes runs into bytes 125 and 126, so the track cannot be stored. A
    // track above 255 cannot fit its byte.
    if (track > 0 && track <= 255 && commentBytes.size() <= kShortCommentLength) {
        put(out, kCommentAt, commentBytes);
        out[kTrackAt] = static_cast<char>(static_cast<uchar>(track));
    } else {
        put(out, kCommentAt, commentBytes);
    }
    // A genre outside 0..255 is stored as 255, no genre.
    out[kGenreAt] = static_cast<char>(static_cast<uchar>(genre >= 0 && genre <= 255 ? genre : kNoGenre));
    return out;
}

Id3v1Tag Id3v1Tag::of(const TagValues& values)
{
    Id3v1Tag tag;
    tag.title = values.title;
    tag.artist = values.artist;
    tag.album = values.album;
    tag.track = values.track > 0 && values.track <= 255 ? values.track : 0;
    // The comment's length limit comes from TagFieldRules for the kept track, which is 0 when the
    // track is outside 1..255.
    tag.comment = values.comment.left(TagFieldRules::commentLength(tag.track));
    tag.year = static_cast<qint16>(values.year > 0 && values.year <= 9999 ? values.year : 0);
    tag.genre = GenreTable::tagNumber(values.genre);
    return tag;
}

TagValues Id3v1Tag::values() const
{
    TagValues values;
    values.title = title;
    values.artist = artist;
    values.album = album;
    values.comment = comment;
    values.year = year;
    values.track = track;
    values.genre = GenreTable::tagName(genre);
    return values;
}

} // namespace tf::tags
