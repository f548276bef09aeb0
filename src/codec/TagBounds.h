#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QFileDevice;

namespace tf::codec {

// Where the tags around MPEG audio lie: the ID3v2 tags at the start of a file and the ID3v1
// tag at its end. The one place these byte rules are written; the tag classes and the stream
// readers ask here.
class TagBounds
{
public:
    static constexpr int kId3v2HeaderSize = 10;
    static constexpr int kId3v1Size = 128;
    // The bytes at a file's end that tell an ID3v1 tag from an APEv2 footer, which holds "TAG"
    // three bytes in ("APETAGEX").
    static constexpr int kTailToRead = kId3v1Size + 3;

    // The complete size of the ID3v2 tag whose 10-byte header starts header: header, frames,
    // padding, and a 2.4 tag's footer (the flag means nothing in the other versions); nothing
    // where it is no tag header (not "ID3", a version other than 2 to 4, a size that is not
    // synchsafe).
    static std::optional<qint64> id3v2Size(const QByteArray& header);
    // Where the audio starts: after every ID3v2 tag at the start of the file, one after another.
    static qint64 audioStart(QFileDevice& file);
    // The ID3v1 trailer within tail, the last bytes of a file (kTailToRead, fewer for a shorter
    // file), when the file ends with one.
    static std::optional<QByteArray> id3v1In(const QByteArray& tail);
};

} // namespace tf::codec
