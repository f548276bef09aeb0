/*
 * Decodes MPEG audio frame headers and finds a file's first frame. TagLib's MPEG reader is asked
 * first, over a stream cut off past the leading ID3v2 tags plus the scan limit. When it confirms
 * no frame, a byte scan runs between the leading ID3v2 tags and any trailing APEv2 and ID3v1 tags.
 * That scan looks for a header whose frame is followed by a matching header or ends the audio, and
 * otherwise takes the first free-format header. Both paths fill the same MpegAudioHeader fields,
 * with offset as a position in the file.
 */
#include "tags/MpegAudioHeader.h"

#include <QFile>

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegheader.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tf::tags {

namespace {

using Version = MpegAudioHeader::Version;

// Bitrates in kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 is free format.
constexpr int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                     {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

// Sample rates in Hz by [versionIndex][sampling frequency index]; decode() refuses index 3 before
// this table is read.
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Bytes of junk searched for a frame when TagLib finds none.
constexpr qint64 kFallbackScanLimit = 1 << 20;

// Row of kSampleRates: MPEG-1, MPEG-2, then MPEG-2.5. The bitrate table has only two rows, and
// MPEG-2 and 2.5 share its second one.
int versionIndex(Version v)
{
    return v == Version::Mpeg1 ? 0 : v == Version::Mpeg2 ? 1 : 2;
}

// Any TagLib version other than Version1 and Version2 is taken as MPEG-2.5.
Version fromTagLib(TagLib::MPEG::Header::Version v)
{
    switch (v) {
    case TagLib::MPEG::Header::Version1:
        return Version::Mpeg1;
    case TagLib::MPEG::Header::Version2:
        return Version::Mpeg2;
    default:
        return Version::Mpeg25;
    }
}

// Where the audio ends: before a trailing ID3v1 tag and an APEv2 tag in front of it.
qint64 audioEnd(QFile& file)
{
    qint64 end = file.size();
    // An ID3v1 tag is the last 128 bytes, starting with "TAG"; a file shorter than 128 bytes has
    // none.
    if (end >= 128 && file.seek(end - 128) && file.read(3) == "TAG")
        end -= 128;
    // An APEv2 footer is the 32 bytes ending the audio, in front of any ID3v1 tag. Its
    // little-endian size at bytes 12 to 15 counts the items and the footer, and the top bit of
    // byte 23 says a 32-byte header comes before them.
    if (end >= 32 && file.seek(end - 32)) {
        const QByteArray footer = file.read(32);
        if (footer.size() == 32 && footer.startsWith("APETAGEX")) {
            const auto* f = reinterpret_cast<const uchar*>(footer.constData());
            const qint64 size = f[12] | (f[13] << 8) | (f[14] << 16) | (qint64(f[15]) << 24);
            const bool hasHeader = (f[23] & 0x80) != 0;
            const qint64 tagSize = size + (hasHeader ? 32 : 0);
            // A size larger than what remains is not believed and leaves the end where it was.
            if (tagSize <= end)
                end -= tagSize;
        }
    }
    return end;
}

// Offset after the ID3v2 tags at the start of the file.
qint64 afterId3v2(QFile& file)
{
    qint64 pos = 0;
    // Leading ID3v2 tags may follow one another, and each step adds the complete size of the tag
    // found. The loop stops at a short read or at bytes that do not start with "ID3".
    while (file.seek(pos)) {
        const QByteArray head = file.read(TagLib::ID3v2::Header::size());
        if (head.size() < static_cast<int>(TagLib::ID3v2::Header::size()) || !head.startsWith("ID3"))
            break;
        const TagLib::ID3v2::Header header(TagLib::ByteVector(head.constData(), head.size()));
        pos += header.completeTagSize();
    }
    return pos;
}

std::optional<MpegAudioHeader> scanForFrame(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 start = afterId3v2(file);
    const qint64 end = audioEnd(file);
    if (start >= end || !file.seek(start))
        return std::nullopt;
    // Reads up to 4096 bytes past the scan limit, so a frame starting at the limit can still have
    // the header after it checked. For example, MPEG-1 Layer II at 384 kbit/s and 32000 Hz gives
    // 144 * 384000 / 32000 = 1728 bytes, well inside that margin.
    const QByteArray data = file.read(qMin(end - start, kFallbackScanLimit + 4096));
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    // True only when the read reached the audio end, so a frame ending exactly at the buffer end
    // is taken as the stream's last frame, not as a cut-off read.
    const bool wholeAudio = start + n == end;

    std::optional<MpegAudioHeader> freeFormat;
    // Each candidate starts with the 11 sync bits and needs its 4 header bytes inside the buffer.
    for (qint64 i = 0; i + 4 <= n && i <= kFallbackScanLimit; ++i) {
        if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0)
            continue;
        auto h = MpegAudioHeader::decode(b + i);
        if (!h)
            continue;
        h->offset = start + i;
        // A free-format frame has no length to find the next header by. The first one is kept and
        // returned only when no fixed-length frame is confirmed.
        if (h->frameLength == 0) {
            if (!freeFormat)
                freeFormat = h;
            continue;
        }
        const qint64 next = i + h->frameLength;
        if (next == n && wholeAudio)
            return h;
        // Otherwise the header one frame further on must decode and agree in version, layer and
        // sample rate.
        if (next + 4 <= n) {
            const auto following = MpegAudioHeader::decode(b + next);
            if (following && following->sameStream(*h))
                return h;
        }
    }
    return freeFormat;
}

// The file as TagLib sees it while it looks for the first frame: it ends where the fallback
// scan would stop, so that a huge file without audio is not read to its end.
class BoundedFileStream : public TagLib::FileStream
{
public:
    // Opens the file read-only (the second FileStream argument) and remembers the byte count reads
    // may reach.
    BoundedFileStream(TagLib::FileName name, long limit) : TagLib::FileStream(name, true), limit_(limit) {}

    // Clamps each read to the bytes left before the limit and returns nothing from the limit on,
    // so TagLib's frame search sees the file as ending there.
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const long at = tell();
        if (at >= limit_)
            return TagLib::ByteVector();
        return TagLib::FileStream::readBlock(std::min(length, static_cast<unsigned long>(limit_ - at)));
    }

    // The length TagLib sees is the real one or the limit, whichever is smaller.
    long length() override { return std::min(TagLib::FileStream::length(), limit_); }

private:
    long limit_;
};

// How far the search for the first frame may read: the ID3v2 tags, the scan limit, and room
// for the frame found last and the header after it.
long searchLimit(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The 8192 bytes past the scan limit exceed the fallback's 4096, leaving room for the last
    // frame TagLib checks and the header after it. Returning 0 for a file that cannot be opened
    // makes the bounded stream yield no bytes.
    return static_cast<long>(afterId3v2(file) + kFallbackScanLimit + 8192);
}

} // namespace

std::optional<MpegAudioHeader> MpegAudioHeader::decode(const uchar* b)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (b[1] >> 3) & 3;
    const int layerBits = (b[1] >> 1) & 3;
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    // Refusing these codes also keeps both table lookups in range.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    MpegAudioHeader h;
    h.version = versionBits == 3 ? Version::Mpeg1 : versionBits == 2 ? Version::Mpeg2 : Version::Mpeg25;
    // Layer codes 3, 2 and 1 stand for layers I, II and III.
    h.layer = 4 - layerBits;
    h.protection = (b[1] & 1) == 0;
    h.sampleRate = kSampleRates[versionIndex(h.version)][rateIndex];
    h.bitrate = kBitrates[h.version == Version::Mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex] * 1000;
    h.padded = (b[2] & 2) != 0;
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
    // The TagLib stream and file live in their own block, so they are closed before the fallback
    // scan opens the file again.
    const QByteArray name = QFile::encodeName(path);
    {
        BoundedFileStream stream(name.constData(), searchLimit(path));
        if (!stream.isOpen())
            return std::nullopt;
        // Reads no audio properties (last argument false); only the first frame offset is used.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        const long offset = file.isValid() ? file.firstFrameOffset() : -1;
        if (offset >= 0) {
            // Reads the header at that offset again with its frame length checked; TagLib's
            // bitrate is in kbit/s, hence the factor of 1000.
            const TagLib::MPEG::Header t(&file, offset, true);
            if (t.isValid()) {
                MpegAudioHeader h;
                h.version = fromTagLib(t.version());
                h.layer = t.layer();
                h.sampleRate = t.sampleRate();
                h.bitrate = t.bitrate() * 1000;
                h.protection = t.protectionEnabled();
                h.copyright = t.isCopyrighted();
                h.original = t.isOriginal();
                h.padded = t.isPadded();
                h.frameLength = t.frameLength();
                h.offset = offset;
                return h;
            }
        }
    }
    // Reached when TagLib finds the file invalid, finds no frame, or the header at the offset is
    // invalid.
    return scanForFrame(path);
}

} // namespace tf::tags
