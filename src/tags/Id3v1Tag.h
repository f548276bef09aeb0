#pragma once

#include "codec/TagBounds.h"
#include "tags/TagValues.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::tags {

// The 128-byte ID3v1 / ID3v1.1 trailer of an MP3 file: "TAG", title 30, artist 30, album 30,
// year 4, comment 30 (or 28 + NUL + track), genre 1.
//
// Texts are Windows-1252 (Latin-1 plus the euro sign, curly quotes and dashes in 0x80..0x9F).
// Reading takes a field up to its first NUL (what follows is padding or junk) and drops trailing
// blanks. Writing turns every character that the code page lacks into "?", cuts each text at
// its field's length and pads with NULs.
struct Id3v1Tag
{
    static constexpr int kSize = codec::TagBounds::kId3v1Size;
    static constexpr int kTextLength = 30;
    static constexpr int kShortCommentLength = 28; // comment length that leaves room for a track
    static constexpr int kNoGenre = 255;

    QString title;
    QString artist;
    QString album;
    QString comment;
    qint16 year = 0;      // 0 when the field is empty or not a number
    int track = 0;        // ID3v1.1 track number, 0 for none (or ID3v1.0)
    int genre = kNoGenre; // 0..255 as stored
    QByteArray rawYear;   // the year field's 4 bytes as read; written back as they are when set

    // Parses a trailer; nullopt unless 'trailer' is 128 bytes starting with "TAG".
    static std::optional<Id3v1Tag> parse(const QByteArray& trailer);

    // The 128 bytes of this tag. The year goes out as rawYear when that holds 4 bytes, else as
    // its decimal text for 1..9999 and as an empty field otherwise (0 means "no year"). The
    // track is kept (ID3v1.1) when the comment fits in 28 characters; a longer comment takes
    // the whole 30-character field and the track is dropped.
    QByteArray render() const;

    // The tag of values as the tag editor writes its fields: each text cut to its field (the
    // comment to 28 characters beside a track number), characters that Windows-1252 lacks as
    // "?", the genre by its number in the ID3v1 list (255 for a name without one).
    static Id3v1Tag of(const TagValues& values);
    // The fields in the vocabulary of other tags: the genre by its name.
    TagValues values() const;

    // Windows-1252 bytes of 'text', "?" for characters outside it, at most 'length' of them.
    static QByteArray textField(const QString& text, int length);
};

} // namespace tf::tags
