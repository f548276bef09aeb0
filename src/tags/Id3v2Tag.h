#pragma once

#include "core/Result.h"
#include "tags/TagChanges.h"
#include "tags/TagValues.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tf::tags {

// Why the ID3v2 tag at the start of a file could not be read.
enum class Id3v2Failure
{
    CannotRead, // missing, unreadable, or not a regular file
    Damaged,    // its header is not one of a tag, or its size runs past the end of the file
};

// The ID3v2 tag at the start of an MP3 file (the tag that players read first), kept as the
// frames it was read from. TagLib finds each frame's header and reads the content of the frames
// whose values are asked for; the tag itself is walked frame by frame, so that a frame TagLib
// cannot read (a zero size, a frame it no longer supports, compressed data that does not inflate)
// costs that frame's value, not the rest of the tag.
//
// A change replaces the frames of the fields it sets (rendered by TagLib in the tag's own
// version: 2.2, 2.3 or 2.4) and leaves every other frame as the bytes it was stored as, in its
// order; a field that had no frame gets one after the others. A v2.3 tag that was
// unsynchronised as a whole is written without unsynchronisation (its frames as they read).
class Id3v2Tag
{
public:
    Id3v2Tag(Id3v2Tag&&) noexcept;
    Id3v2Tag& operator=(Id3v2Tag&&) noexcept;
    Id3v2Tag(const Id3v2Tag&);
    Id3v2Tag& operator=(const Id3v2Tag&);
    ~Id3v2Tag();

    // The largest compressed frame whose content is inflated to read a value; a bigger one is
    // kept as it is but not read (deflate inflates at most about a thousandfold).
    static constexpr int kLargestCompressedFrame = 16 * 1024;

    // The tag at the start of the file at path: nothing when it starts with none.
    static core::Result<Id3v2Failure, std::optional<Id3v2Tag>> readFile(const QString& path);
    // The tag at the start of bytes, which hold at least all of it; nothing when they start
    // with none, a Damaged failure when they do not hold the whole tag.
    static core::Result<Id3v2Failure, std::optional<Id3v2Tag>> parse(const QByteArray& bytes);
    // A new ID3v2.3 tag without frames.
    static Id3v2Tag empty();

    int version() const;     // 2, 3 or 4
    qint64 sizeRead() const; // the bytes it took in the file: header, frames, padding, footer
    const QByteArray& bytesRead() const;
    TagValues values() const; // the genre as a name where the tag gives a number
    // The text of the first user text (TXXX) frame of description (letter case not counting);
    // "" where there is none.
    QString userText(const QString& description) const;
    // The IDs of the frames, in their order (a v2.2 tag's three-letter ones as they are).
    QStringList frameIds() const;
    // The stored bytes of each frame, header included, in their order.
    std::vector<QByteArray> frameBytes() const;

    // Why writing this tag back would lose something of it, "" when it would not: a frame that
    // runs past the tag's end (a size that lies), or a tag compressed as a whole.
    QString writeProblem() const;

    // Sets the fields changes gives (see TagChanges).
    void apply(const TagChanges& changes);
    // The tag as it is now: as read when nothing was changed; else as long as it was read when
    // it fits (padding takes up the rest), longer otherwise.
    QByteArray render() const;

private:
    struct Parsed;
    explicit Id3v2Tag(std::unique_ptr<Parsed> parsed);

    std::unique_ptr<Parsed> parsed_;
};

} // namespace tf::tags
