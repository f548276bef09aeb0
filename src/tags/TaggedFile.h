#pragma once

#include "codec/MpegStream.h"
#include "core/FileStamp.h"
#include "core/Result.h"
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"
#include "tags/TagChanges.h"
#include "tags/TagValues.h"

#include <QString>

#include <optional>

namespace tf::tags {

// Why writing to or removing from a file's tag failed; the reason in words names it for the
// user (from the operating system where it gave one).
enum class TagFailure
{
    NoFile,     // nothing was opened
    CannotOpen, // missing, unreadable or not writable
    NotRegular, // a folder, device or other non-file
    ReadFailed,
    WriteFailed,  // the file is as it was before the attempt
    FileChanged,  // the path no longer names the file as read: replaced or changed
    NotMpegAudio, // no MPEG audio was read in the file, or it holds none any more
    TextNotHeld,  // a text has a character that the tag cannot hold (TagEditorModel::save)
    TagDamaged,   // the ID3v2 tag cannot be written back without losing part of it
};

// An MP3 file's tags as read: the ID3v2 tag at its start, the ID3v1 tag at its end, the MPEG
// audio between them and the file's stamp, all from one read of one file.
//
// save() writes both tags or neither, and only to the file that was read: the same file
// (device and inode), unchanged since (size and modification time), still MPEG audio. Anything
// else is refused and left alone. A tag that keeps its length is written in place; one that
// grows or shrinks is written with the audio into a new file that takes the name in one step
// (its permissions kept), or, for a file with other names (hard links) or in a folder that
// cannot take a new file, moved in place in the room reserved for it first. Whatever fails, the
// file's bytes are as they were, and the reason is the system's.
class TaggedFile
{
public:
    // What a save writes.
    struct Edit
    {
        std::optional<Id3v1Tag> id3v1; // the ID3v1 tag to end the file with; none removes it
        TagChanges id3v2;              // the fields to set in the ID3v2 tag
        bool makeId3v2 = false;        // a file without an ID3v2 tag gets one for id3v2's fields
        bool keepId3v1 = false;        // the ID3v1 tag stays as it is (id3v1 is not read)
    };

    // Whether read() walks the MPEG audio too (which a save needs), or reads the tags alone.
    enum class Audio
    {
        Read,
        Skip,
    };

    // Reads the file at path: its MPEG audio, its ID3v1 and its ID3v2 tag. Whatever cannot be
    // read is told by readFailure() and id3v2Problem(). A file read with Audio::Skip has no
    // stream(); its save looks for MPEG audio itself, and reads the file again the same way.
    static TaggedFile read(const QString& path, Audio audio = Audio::Read);

    const QString& path() const { return path_; }
    // The file could be opened and read (whether or not it holds MPEG audio).
    bool opened() const { return stamp_.size >= 0; }
    // Why no MPEG audio was read ("" when it was).
    const QString& readFailure() const { return readFailure_; }
    const std::optional<codec::MpegStream>& stream() const { return stream_; }
    const std::optional<Id3v1Tag>& id3v1() const { return id3v1_; }
    const std::optional<Id3v2Tag>& id3v2() const { return id3v2_; }
    // Why the ID3v2 tag at the start of the file could not be read, or could not be written
    // back without a loss ("" when it can, or when there is none). A save that changes it is
    // refused.
    const QString& id3v2Problem() const { return id3v2Problem_; }
    // The values players show: the ID3v2 tag's, and the ID3v1 tag's for the fields it leaves
    // empty.
    TagValues values() const;

    // Writes edit (see the class comment); on success this holds the file as it now is.
    core::Result<TagFailure> save(const Edit& edit);

private:
    QString path_;
    Audio audio_ = Audio::Read;
    core::FileStamp stamp_;
    QString readFailure_ = QStringLiteral("No file is open.");
    std::optional<codec::MpegStream> stream_;
    std::optional<Id3v1Tag> id3v1_;
    std::optional<Id3v2Tag> id3v2_;
    QString id3v2Problem_;
};

} // namespace tf::tags
