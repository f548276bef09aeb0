#include "codec/MpegAudioHeader.h"

#include "codec/TagBounds.h"
#include "core/FileAccess.h"

#include <QByteArray>
#include <QFile>

namespace tf::codec {

namespace {

using Version = MpegAudioHeader::Version;

// Bitrates in kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 is free format.
constexpr int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                     {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The smallest and largest free-format frame taken for one: room for the header and side
// information, up to well beyond the largest bitrate a decoder plays.
constexpr qint64 kMinFreeFrameBytes = 24;
constexpr qint64 kMaxFreeFrameBytes = 8192;

// Read beyond the junk limit: enough for a run of the longest frames.
constexpr qint64 kRunReadBytes = kMpegRunFrames * kMaxFreeFrameBytes + 4;

int versionIndex(Version v)
{
    return v == Version::Mpeg1 ? 0 : v == Version::Mpeg2 ? 1 : 2;
}

qint64 syncSafe(const uchar* b)
{
    return (qint64(b[0] & 0x7f) << 21) | ((b[1] & 0x7f) << 14) | ((b[2] & 0x7f) << 7) | (b[3] & 0x7f);
}

qint64 littleEndian32(const uchar* b)
{
    return b[0] | (b[1] << 8) | (b[2] << 16) | (qint64(b[3]) << 24);
}

// The frames of one stream that follow the frame at 'at': how many of them chain (the first
// counted, at most kMpegRunFrames), each header where the frame before it ends. freeSize is
// the free-format frame size without padding, 0 for a stream with a bitrate. endReached tells
// whether the last frame ends where no further header fits before the end of the data.
int framesInRun(const uchar* b, qint64 n, qint64 at, const MpegAudioHeader& first, qint64 freeSize,
                bool* endReached)
{
    *endReached = false;
    const auto length = [&](const MpegAudioHeader& h) {
        if (freeSize == 0)
            return qint64(h.frameLength);
        return freeSize + (h.padded ? (h.layer == 1 ? 4 : 1) : 0);
    };
    int count = 1;
    qint64 pos = at + length(first);
    while (count < kMpegRunFrames) {
        if (pos + 4 > n) {
            *endReached = true;
            break;
        }
        const auto next = MpegAudioHeader::decode(b + pos);
        if (!next || !next->sameStream(first) || (next->bitrate == 0) != (freeSize != 0))
            break;
        if (freeSize != 0 && next->channelMode != first.channelMode)
            break;
        ++count;
        pos += length(*next);
    }
    return count;
}

// The frame size of a free-format stream whose first frame is at 'at': the distance to the
// next header of the same stream, without the first frame's padding; 0 when there is none.
qint64 freeFrameSize(const uchar* b, qint64 n, qint64 at, const MpegAudioHeader& first)
{
    for (qint64 next = at + kMinFreeFrameBytes; next <= at + kMaxFreeFrameBytes && next + 4 <= n; ++next) {
        const auto h = MpegAudioHeader::decode(b + next);
        if (h && h->bitrate == 0 && h->sameStream(first) && h->channelMode == first.channelMode)
            return next - at - (first.padded ? (first.layer == 1 ? 4 : 1) : 0);
    }
    return 0;
}

} // namespace

qint64 mpegAudioEnd(QFile& file, qint64 start)
{
    qint64 end = file.size();
    for (bool stripped = true; stripped && end > start;) {
        stripped = false;
        const qint64 last = qMin<qint64>(end - start, TagBounds::kTailToRead);
        if (end - start >= TagBounds::kId3v1Size && file.seek(end - last) &&
            TagBounds::id3v1In(file.read(last))) {
            end -= TagBounds::kId3v1Size;
            stripped = true;
            continue;
        }
        if (end - start < 32 || !file.seek(end - 32))
            break;
        const QByteArray tail = file.read(32);
        if (tail.size() != 32)
            break;
        const auto* t = reinterpret_cast<const uchar*>(tail.constData());
        qint64 size = 0;
        if (tail.startsWith("APETAGEX")) {
            size = littleEndian32(t + 12) + ((t[23] & 0x80) ? 32 : 0);
        } else if (tail.mid(22, 3) == "3DI") {
            size = 20 + syncSafe(t + 28);
        } else if (tail.endsWith("LYRICS200")) {
            const QByteArray digits = tail.mid(17, 6);
            bool isNumber = false;
            size = digits.toLongLong(&isNumber) + 15;
            if (!isNumber)
                size = 0;
        }
        if (size > 0 && size <= end - start) {
            end -= size;
            stripped = true;
        }
    }
    return end;
}

std::optional<MpegAudioHeader> MpegAudioHeader::decode(const uchar* b)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    MpegAudioHeader h;
    h.version = versionBits == 3 ? Version::Mpeg1 : versionBits == 2 ? Version::Mpeg2 : Version::Mpeg25;
    h.layer = 4 - layerBits;
    h.protection = (b[1] & 1) == 0;
    h.sampleRate = kSampleRates[versionIndex(h.version)][rateIndex];
    h.bitrate = kBitrates[h.version == Version::Mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000;
    h.padded = (b[2] & 2) != 0;
    h.channelMode = b[3] >> 6;
    h.copyright = (b[3] & 8) != 0;
    h.original = (b[3] & 4) != 0;
    if (h.bitrate > 0) {
        const int pad = h.padded ? 1 : 0;
        if (h.layer == 1)
            h.frameLength = (12 * h.bitrate / h.sampleRate + pad) * 4;
        else if (h.layer == 3 && h.version != Version::Mpeg1)
            h.frameLength = 72 * h.bitrate / h.sampleRate + pad;
        else
            h.frameLength = 144 * h.bitrate / h.sampleRate + pad;
    }
    return h;
}

std::optional<MpegAudioHeader> findFirstMpegFrame(const QString& path)
{
    QFile file;
    if (!core::files::open(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 start = TagBounds::audioStart(file);
    const qint64 end = mpegAudioEnd(file, start);
    if (start >= end || !file.seek(start))
        return std::nullopt;
    const QByteArray data = file.read(qMin(end - start, kMpegJunkLimitBytes + kRunReadBytes));
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    const bool wholeAudio = start + n == end;

    // Two or three frames that start the audio and break off (an edited file) are its start
    // when a run of the same stream follows.
    std::optional<MpegAudioHeader> brokenStart;
    for (qint64 i = 0; i + 4 <= n && i <= kMpegJunkLimitBytes; ++i) {
        auto h = MpegAudioHeader::decode(b + i);
        if (!h)
            continue;
        h->offset = start + i;
        bool endReached = false;
        if (h->bitrate == 0) {
            // Free format only where it starts the audio: its frame size is guessed from the
            // next header, which any sync word in other data would give too.
            const qint64 size = i == 0 ? freeFrameSize(b, n, i, *h) : 0;
            if (size > 0 && framesInRun(b, n, i, *h, size, &endReached) == kMpegRunFrames)
                return h;
            continue;
        }
        const int frames = framesInRun(b, n, i, *h, 0, &endReached);
        if (frames == kMpegRunFrames)
            return brokenStart && brokenStart->sameStream(*h) ? brokenStart : h;
        if (i == 0 && endReached && wholeAudio)
            return h;
        if (i == 0 && frames >= 2)
            brokenStart = h;
    }
    return std::nullopt;
}

} // namespace tf::codec
