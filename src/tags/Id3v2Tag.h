#pragma once

#include "core/Result.h"
#include "tags/Mp3Info.h"
#include "tags/TagChanges.h"
#include "tags/TagValues.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace tf::tags {

// Why the ID3v2 tag at the start of a file could not be read.
enum class Id3v2Failure
{
    CannotRead, // missing, unreadable, or not a regular file
    Damaged,    // its header is not one of a tag, or its size runs past the end of the file
};

// The ID3v2 tag at the start of an MP3 file (the tag that players read first), parsed and
// rendered by TagLib. It keeps the bytes it was read from, so that a change is written only
// over the very tag that was read.
//
// A change touches only the frames of the fields it sets; every other frame (pictures, lyrics,
// track numbers, replay gain, private frames) is rendered again by TagLib with its content
// unchanged. A tag is written in its own version (2.3 or 2.4; a 2.2 tag, which TagLib cannot
// write, as 2.3), and a changed text frame keeps its text encoding where the version allows
// the text in it.
class Id3v2Tag
{
public:
    Id3v2Tag(Id3v2Tag&&) noexcept;
    Id3v2Tag& operator=(Id3v2Tag&&) noexcept;
    ~Id3v2Tag();

    // The tag at the start of the file at path: nothing when it starts with none.
    static core::Result<Id3v2Failure, std::optional<Id3v2Tag>> readFile(const QString& path);
    // The tag at the start of bytes, which hold at least all of it; nothing when they start
    // with none, a Damaged failure when they do not hold the whole tag.
    static core::Result<Id3v2Failure, std::optional<Id3v2Tag>> parse(const QByteArray& bytes);
    // A new ID3v2.3 tag holding values; "" when values is empty.
    static QByteArray renderNew(const TagValues& values);

    int version() const;      // 2, 3 or 4
    qint64 sizeRead() const;  // the bytes it took in the file: header, frames, padding, footer
    TagValues values() const; // the genre as a name where the tag gives a number

    // Why writing this tag back would lose something of it, "" when it would not: frames past
    // one that TagLib cannot read (a size that lies), or a frame whose content it cannot read
    // (compressed data that does not inflate).
    QString writeProblem() const;

    // Sets the fields changes gives (see TagChanges).
    void apply(const TagChanges& changes);
    // The tag as it is now, in its own version; as long as it was read when it fits in that
    // (padding takes up the rest), longer otherwise.
    QByteArray render() const;

    // Writes the tag over the one read at the start of the file at path. A tag of the same
    // length is written in place; a longer one writes the file anew beside it and puts it in
    // place in one step (keeping its permissions), so the file is wholly updated or unchanged.
    // Refused when the file no longer starts with the tag read.
    core::Result<TagFailure> replaceIn(const QString& path) const;

private:
    struct Parsed;
    explicit Id3v2Tag(std::unique_ptr<Parsed> parsed);

    std::unique_ptr<Parsed> parsed_;
};

} // namespace tf::tags
