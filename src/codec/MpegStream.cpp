#include "codec/MpegStream.h"

#include "codec/LengthFrame.h"
#include "core/FileAccess.h"

#include <QByteArray>
#include <QFile>

#include <cmath>

namespace tf::codec {

namespace {

using Version = MpegAudioHeader::Version;

// Read ahead in pieces this large while walking the frames.
constexpr qint64 kWindowBytes = 1 << 20;
// LAME's VBR methods (the low nibble after its version string): 1 and 8 are CBR.
constexpr int kLameCbr = 1;
constexpr int kLameCbrTwoPass = 8;

int samplesPerFrameOf(const MpegAudioHeader& h)
{
    if (h.layer == 1)
        return 384;
    return h.layer == 3 && h.version != Version::Mpeg1 ? 576 : 1152;
}

int paddingBytes(const MpegAudioHeader& h)
{
    return h.padded ? (h.layer == 1 ? 4 : 1) : 0;
}

quint32 bigEndian32(const QByteArray& d, qsizetype at)
{
    if (at < 0 || at + 4 > d.size())
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(d.constData() + at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
}

// A window on the file's bytes, read a piece at a time as the walk moves on.
class FileWindow
{
public:
    explicit FileWindow(QFile& file) : file_(file) {}

    // The bytes [at, at + n) when the file has them all; nullptr otherwise.
    const uchar* at(qint64 pos, qint64 n)
    {
        if (pos < start_ || pos + n > start_ + data_.size()) {
            if (!file_.seek(pos))
                return nullptr;
            data_ = file_.read(qMax(n, kWindowBytes));
            start_ = pos;
            if (data_.size() < n)
                return nullptr;
        }
        return reinterpret_cast<const uchar*>(data_.constData()) + (pos - start_);
    }

private:
    QFile& file_;
    QByteArray data_;
    qint64 start_ = 0;
};

struct LengthFrameFacts
{
    MpegStream::LengthFrame kind = MpegStream::LengthFrame::None;
    qint64 frames = -1; // the audio frames it counts; -1 when it gives none
    std::optional<int> delay;
    std::optional<int> padding;
    std::optional<int> lameMethod;
};

// A LAME-style extension after the Xing fields: a version string of printable characters
// ("LAME3.100", "Lavc58.54"), then the VBR method, ..., the delay and padding (12 bits each).
void readLameExtension(const QByteArray& frame, qsizetype at, LengthFrameFacts* facts)
{
    if (at + 24 > frame.size())
        return;
    for (qsizetype i = at; i < at + 4; ++i) {
        const char c = frame[i];
        if (c < 0x20 || c > 0x7e)
            return;
    }
    const auto* b = reinterpret_cast<const uchar*>(frame.constData() + at);
    facts->lameMethod = b[9] & 0x0f;
    facts->delay = (b[21] << 4) | (b[22] >> 4);
    facts->padding = ((b[22] & 0x0f) << 8) | b[23];
}

// What the frame 'frame' (its header 'h') says when it is a length frame.
LengthFrameFacts lengthFrameIn(const QByteArray& frame, const MpegAudioHeader& h)
{
    LengthFrameFacts facts;
    if (h.layer != 3)
        return facts;
    const bool mono = h.channelMode == 3;
    const qsizetype sideInfo = h.version == Version::Mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // Some encoders put the tag where it would be without the CRC, others after it.
    for (const qsizetype tagAt : {qsizetype(4) + sideInfo, qsizetype(6) + sideInfo}) {
        const QByteArray tag = frame.mid(tagAt, 4);
        if (tag != "Xing" && tag != "Info")
            continue;
        facts.kind = tag == "Xing" ? MpegStream::LengthFrame::Xing : MpegStream::LengthFrame::Info;
        const quint32 flags = bigEndian32(frame, tagAt + 4);
        qsizetype at = tagAt + 8;
        if (flags & 1) {
            facts.frames = bigEndian32(frame, at);
            at += 4;
        }
        if (flags & 2)
            at += 4;
        if (flags & 4)
            at += 100;
        if (flags & 8)
            at += 4;
        readLameExtension(frame, at, &facts);
        return facts;
    }
    if (frame.mid(36, 4) == "VBRI") {
        facts.kind = MpegStream::LengthFrame::Vbri;
        facts.frames = bigEndian32(frame, 36 + 14);
    }
    return facts;
}

// The header at pos when it continues the stream of 'first'.
std::optional<MpegAudioHeader> streamFrameAt(FileWindow& window, qint64 pos, qint64 end,
                                             const MpegAudioHeader& first, bool freeFormat)
{
    if (pos + 4 > end)
        return std::nullopt;
    const uchar* b = window.at(pos, 4);
    if (!b)
        return std::nullopt;
    auto h = MpegAudioHeader::decode(b);
    if (!h || !h->sameStream(first) || (h->bitrate == 0) != freeFormat)
        return std::nullopt;
    h->offset = pos;
    return h;
}

} // namespace

qint64 MpegStream::samples() const
{
    const qint64 all = frames * samplesPerFrame;
    if (!encoderDelay || !encoderPadding)
        return all;
    const qint64 cut = all - *encoderDelay - *encoderPadding;
    return cut > 0 ? cut : all;
}

double MpegStream::seconds() const
{
    return firstAudio.sampleRate > 0 ? double(samples()) / firstAudio.sampleRate : 0.0;
}

std::optional<MpegStream> MpegStream::read(const QString& path)
{
    const std::optional<MpegAudioHeader> found = findFirstMpegFrame(path);
    if (!found)
        return std::nullopt;
    QFile file;
    if (!core::files::open(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 end = mpegAudioEnd(file, found->offset);

    MpegStream stream;
    stream.firstFrame = *found;
    stream.freeFormat = found->bitrate == 0;
    stream.samplesPerFrame = samplesPerFrameOf(*found);
    FileWindow window(file);

    // A free-format stream's frame size (without padding): the distance to the next header
    // from which further frames of that size chain (a sync word within a frame does not).
    qint64 freeSize = 0;
    if (stream.freeFormat) {
        const auto chains = [&](qint64 size) {
            qint64 at = found->offset;
            for (int k = 0; k < kMpegRunFrames && at + 4 <= end; ++k) {
                const auto h = streamFrameAt(window, at, end, *found, true);
                if (!h || (h->channelMode == 3) != (found->channelMode == 3))
                    return false;
                at += size + paddingBytes(*h);
            }
            return true;
        };
        for (qint64 next = found->offset + 24; next + 4 <= end && next <= found->offset + 8192; ++next) {
            const qint64 size = next - found->offset - paddingBytes(*found);
            if (streamFrameAt(window, next, end, *found, true) && chains(size)) {
                freeSize = size;
                break;
            }
        }
    }
    const auto lengthOf = [&](const MpegAudioHeader& h) {
        return stream.freeFormat ? freeSize + paddingBytes(h) : qint64(h.frameLength);
    };

    // The first frame is no audio when it is a length frame.
    qint64 pos = found->offset;
    LengthFrameFacts lengthFrame;
    if (!stream.freeFormat) {
        if (file.seek(pos)) {
            const QByteArray frame = file.read(found->frameLength);
            lengthFrame = lengthFrameIn(frame, *found);
        }
        if (lengthFrame.kind != LengthFrame::None)
            pos += found->frameLength;
    }
    stream.lengthFrame = lengthFrame.kind;

    // The frame of the stream at pos, or after a break within the junk limit the next one that
    // a further frame follows (as the decoder resyncs); a sync word in other data is none.
    const auto frameFrom = [&](qint64 at) -> std::optional<MpegAudioHeader> {
        if (auto here = streamFrameAt(window, at, end, *found, stream.freeFormat))
            return here;
        for (qint64 skip = at + 1; skip + 4 <= end && skip <= at + kMpegJunkLimitBytes; ++skip) {
            const auto h = streamFrameAt(window, skip, end, *found, stream.freeFormat);
            if (!h)
                continue;
            const qint64 after = skip + lengthOf(*h);
            if (after + 4 > end || streamFrameAt(window, after, end, *found, stream.freeFormat))
                return h;
        }
        return std::nullopt;
    };

    std::optional<MpegAudioHeader> h = frameFrom(pos);
    stream.firstAudio = h ? *h : *found;
    bool bitratesDiffer = false;
    // A length frame that describes the whole file gives the frame count; the audio is what
    // lies between it and the tail tags. Only a stream without one, or with one that does not
    // fit the file (cut off, or joined to more), is walked: a long file costs no read of it all.
    if (h && lengthFrame.frames > 0 && lengthFrameDescribesFile(path, true)) {
        stream.frames = lengthFrame.frames;
        stream.audioBytes = end - h->offset;
        h.reset();
    }
    // Walk the audio frames, each header where the frame before it ends.
    while (h) {
        const qint64 length = lengthOf(*h);
        if (length <= 0)
            break;
        ++stream.frames;
        stream.audioBytes += length; // a cut-off last frame as its header gives it
        bitratesDiffer = bitratesDiffer || h->bitrate != stream.firstAudio.bitrate;
        h = frameFrom(h->offset + length);
    }

    const bool lengthFrameSaysVbr =
        lengthFrame.kind == LengthFrame::Vbri ||
        (lengthFrame.kind == LengthFrame::Xing &&
         (!lengthFrame.lameMethod ||
          (*lengthFrame.lameMethod != kLameCbr && *lengthFrame.lameMethod != kLameCbrTwoPass)));
    stream.vbr = bitratesDiffer || lengthFrameSaysVbr;
    if (stream.freeFormat) {
        stream.bitrate =
            int(std::lround(double(freeSize) * 8 * stream.firstAudio.sampleRate / stream.samplesPerFrame));
    } else if (stream.vbr && stream.frames > 0) {
        const double seconds = double(stream.frames) * stream.samplesPerFrame / stream.firstAudio.sampleRate;
        stream.bitrate = int(std::lround(double(stream.audioBytes) * 8 / seconds));
    } else {
        stream.bitrate = stream.firstAudio.bitrate;
    }
    // The delay and padding are the whole stream's only where the frames it counts are there.
    if (lengthFrame.frames == stream.frames || (lengthFrame.frames < 0 && lengthFrame.delay)) {
        stream.encoderDelay = lengthFrame.delay;
        stream.encoderPadding = lengthFrame.padding;
    } else if (lengthFrame.delay) {
        stream.encoderDelay = lengthFrame.delay;
    }
    return stream;
}

QString MpegStream::versionText(MpegAudioHeader::Version version)
{
    switch (version) {
    case Version::Mpeg1:
        return QStringLiteral("1");
    case Version::Mpeg2:
        return QStringLiteral("2");
    case Version::Mpeg25:
        return QStringLiteral("2.5");
    }
    return QString();
}

QString MpegStream::modeText(int channelMode)
{
    switch (channelMode) {
    case 0:
        return QStringLiteral("stereo");
    case 1:
        return QStringLiteral("joint stereo");
    case 2:
        return QStringLiteral("dual channel");
    default:
        return QStringLiteral("mono");
    }
}

} // namespace tf::codec
