/*
 * Reads ID3v2 header bytes to find where the tags at a file's start end, and checks the last bytes
 * for an ID3v1 trailer that is not part of an APEv2 footer.
 */
#include "codec/TagBounds.h"

#include <QFileDevice>

namespace tf::codec {

std::optional<qint64> TagBounds::id3v2Size(const QByteArray& header)
{
    if (header.size() < kId3v2HeaderSize || !header.startsWith("ID3"))
        return std::nullopt;
    const auto byte = [&header](int i) { return static_cast<uchar>(header.at(i)); };
    if (byte(3) < 2 || byte(3) > 4)
        return std::nullopt;
    qint64 size = 0;
    for (int i = 6; i < kId3v2HeaderSize; ++i) {
        if (byte(i) & 0x80)
            return std::nullopt;
        // Each size byte gives 7 bits, most significant first: bytes 00 00 02 01 give 2*128+1 =
        // 257.
        size = (size << 7) | byte(i);
    }
    const bool footer = byte(3) == 4 && (byte(5) & 0x10);
    return kId3v2HeaderSize + size + (footer ? kId3v2HeaderSize : 0);
}

qint64 TagBounds::audioStart(QFileDevice& file)
{
    qint64 pos = 0;
    // Tags stacked one after another are skipped in turn; a short read or a header that is not a
    // tag stops the walk.
    while (file.seek(pos)) {
        const std::optional<qint64> size = id3v2Size(file.read(kId3v2HeaderSize));
        if (!size)
            break;
        pos += *size;
    }
    return pos;
}

std::optional<QByteArray> TagBounds::id3v1In(const QByteArray& tail)
{
    if (tail.size() < kId3v1Size)
        return std::nullopt;
    const QByteArray trailer = tail.right(kId3v1Size);
    if (!trailer.startsWith("TAG"))
        return std::nullopt;
    if (tail.size() >= kTailToRead && tail.right(kTailToRead).startsWith("APETAGEX"))
        return std::nullopt;
    return trailer;
}

} // namespace tf::codec
