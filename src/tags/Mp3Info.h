#pragma once

#include "codec/MpegAudioHeader.h"
#include "codec/MpegStream.h"
#include "core/Result.h"
#include "tags/Id3v1Tag.h"
#include "tags/TaggedFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::tags {

// Why open() read no MPEG audio header; the reason in words names the file.
enum class Mp3OpenFailure
{
    CannotRead,  // missing, unreadable, or not a regular file
    NoMpegFrame, // readable, but no MPEG audio in it
};

// The MPEG information component: holds one file, what its first MPEG audio frame header says
// and the values of its ID3v1 tag. open() reads both (and the file's ID3v2 tag: file()); the tag
// setters only change the held values; write() puts the held values into the file's ID3v1 tag
// and remove() deletes that tag, each with the changes given for the ID3v2 tag, both or neither
// (TaggedFile::save). Nothing else of the file changes.
//
// write() and remove() act only on the file that open() read: the same file (device and inode),
// unchanged since (size and modification time, as the component's own last write left them),
// and MPEG audio. Anything else is refused and left alone, so a file replaced or changed while
// its values were held never gets them.
class Mp3Info
{
public:
    // Forgets the file and every value.
    void reset();

    // Opens 'path' and reads its first frame header and its ID3v1 tag (the tag is read even
    // when no frame is found). Succeeds when the header was read: the file is MPEG audio by the
    // same test the player applies (codec::findFirstMpegFrame).
    core::Result<Mp3OpenFailure> open(const QString& path);

    const QString& path() const { return path_; }

    // Header values of the last successful open; 0/false/"" otherwise.
    QString layer() const;     // "1", "2" or "3"
    qint32 sampleRate() const; // Hz
    // bit/s of the stream's audio frames: a length frame (Xing, Info, VBRI) before them does not
    // count, a VBR stream gives its average, a free-format one the rate of its frame length.
    qint32 bitrate() const;
    bool protection() const; // error-protected (CRC present)
    bool copyright() const;
    bool original() const;
    const std::optional<codec::MpegAudioHeader>& header() const { return header_; }
    // The stream's facts: its first audio frame, bitrate, length, encoder delay and padding.
    const std::optional<codec::MpegStream>& stream() const { return stream_; }

    // The open file ends with an ID3v1 tag.
    bool hasTag() const { return hasTag_; }

    // Tag values: as read by open(), or as last set. Texts are held unchanged; they are
    // converted to the tag's Windows-1252 fields only when written.
    QString artist() const { return tag_.artist; }
    void setArtist(const QString& v) { tag_.artist = v; }
    QString title() const { return tag_.title; }
    void setTitle(const QString& v) { tag_.title = v; }
    QString album() const { return tag_.album; }
    void setAlbum(const QString& v) { tag_.album = v; }
    QString comment() const { return tag_.comment; }
    void setComment(const QString& v) { tag_.comment = v; }
    qint16 year() const { return tag_.year; }
    void setYear(qint16 v) { tag_.year = v; }
    qint16 genre() const { return static_cast<qint16>(tag_.genre); }
    void setGenre(qint16 number); // 0..255; anything else is stored as 255 (no genre)
    int track() const { return tag_.track; }
    void setTrack(int track) { tag_.track = track; } // 1..255, 0 for none

    // Writes the held values as the file's ID3v1 tag, replacing an existing one. An ID3v1.1
    // track number read from the file is kept when the comment leaves room for it; a year
    // field that was not a number is kept as it was while the year is unchanged.
    // With id3v2, the fields it gives go into the file's ID3v2 tag in the same save (a file
    // without one gets one only when makeId3v2 asks).
    core::Result<TagFailure> write(const TagChanges& id3v2 = {}, bool makeId3v2 = false);

    // Removes the file's ID3v1 tag, and the ID3v2 fields id3v2 gives in the same save; succeeds
    // without change when there is nothing to remove. Once the tag is gone the held values are
    // those of an empty tag (no texts, year, track or genre), so a later write() brings back
    // nothing of the removed tag but what is set again.
    core::Result<TagFailure> remove(const TagChanges& id3v2 = {});

    // The held values as one tag.
    const Id3v1Tag& heldTag() const { return tag_; }

    // The file as the last open(), write() or remove() left it.
    const TaggedFile& file() const { return file_; }

private:
    void takeFile();

    QString path_;
    TaggedFile file_;
    std::optional<codec::MpegAudioHeader> header_;
    std::optional<codec::MpegStream> stream_;
    bool hasTag_ = false;
    Id3v1Tag tag_;
    qint16 yearRead_ = 0;
};

} // namespace tf::tags
