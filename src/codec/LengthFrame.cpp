#include "codec/LengthFrame.h"

#include "codec/TagBounds.h"
#include "core/FileAccess.h"

#include <QByteArray>
#include <QFile>

namespace tf::codec {

namespace {
// Bytes after the stream that a length frame describes which still leave it trusted: an ID3v1
// or APE tag, a cut-off tail.
constexpr qint64 kTrailingSlackBytes = 8 * 1024;
} // namespace

bool lengthFrameDescribesFile(const QString& path, bool requireByteCount)
{
    QFile f;
    if (!core::files::open(f, path, QIODevice::ReadOnly))
        return false;
    const qint64 start = TagBounds::id3v2Size(f.read(TagBounds::kId3v2HeaderSize)).value_or(0);
    if (!f.seek(start))
        return false;
    const QByteArray data = f.read(4096);
    const auto u = [&](qsizetype k) { return k < data.size() ? static_cast<unsigned char>(data[k]) : 0u; };
    const auto be32 = [&](qsizetype k) {
        return static_cast<qint64>((u(k) << 24) | (u(k + 1) << 16) | (u(k + 2) << 8) | u(k + 3));
    };
    for (qsizetype i = 0; i + 4 <= data.size(); ++i) {
        if (u(i) != 0xff || (u(i + 1) & 0xe0) != 0xe0 || (u(i + 1) & 0x06) != 0x02)
            continue; // not a Layer III frame header
        const bool mpeg1 = (u(i + 1) & 0x18) == 0x18;
        const bool mono = (u(i + 3) & 0xc0) == 0xc0;
        const qsizetype tagAt = i + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
        const QByteArray tag = data.mid(tagAt, 4);
        qint64 bytes = -1;
        if (tag == "Xing" || tag == "Info") {
            const qint64 flags = be32(tagAt + 4);
            if (flags & 2)
                bytes = be32(tagAt + 8 + ((flags & 1) ? 4 : 0));
        } else if (data.mid(i + 36, 4) == "VBRI") {
            bytes = be32(i + 36 + 10);
        } else {
            return false;
        }
        // Trusted only when the stream it describes is the file's audio: what follows it may be
        // a tail tag or a little junk, not more audio (two streams joined, say).
        const qint64 after = f.size() - (start + i) - bytes;
        if (bytes <= 0)
            return !requireByteCount;
        return after >= 0 && after <= kTrailingSlackBytes;
    }
    return false;
}

} // namespace tf::codec
