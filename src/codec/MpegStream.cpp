#include "codec/MpegStream.h"

#include "codec/LengthFrame.h"
#include "codec/LengthFrameFacts.h"
#include "codec/StreamDecoder.h"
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
    return decoded.samples;
}

double MpegStream::seconds() const
{
    return decoded.rate > 0 ? double(decoded.samples) / double(decoded.rate) : 0.0;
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
    if (file.seek(pos)) {
        const qint64 firstLength = lengthOf(*found);
        lengthFrame = LengthFrameFacts::of(file.read(firstLength), *found);
        if (lengthFrame.kind != LengthFrame::None)
            pos += firstLength;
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
    // The bitrate of a VBR stream is the average of the frames its headers chain: a length
    // frame that describes the whole file gives their count, and the audio is what lies between
    // it and the tail tags. Only a stream without one, or with one that does not fit the file
    // (cut off, or joined to more), is walked.
    qint64 chainedFrames = 0;
    if (h && lengthFrame.frames > 0 && lengthFrameDescribesFile(path, true)) {
        chainedFrames = lengthFrame.frames;
        stream.audioBytes = end - h->offset;
        h.reset();
    }
    // Walk the audio frames, each header where the frame before it ends.
    while (h) {
        const qint64 length = lengthOf(*h);
        if (length <= 0)
            break;
        ++chainedFrames;
        stream.audioBytes += length; // a cut-off last frame as its header gives it
        bitratesDiffer = bitratesDiffer || h->bitrate != stream.firstAudio.bitrate;
        h = frameFrom(h->offset + length);
    }
    // The frames and the samples are those that decoding the file gives (a cut-off last frame,
    // or one alone that nothing confirms, gives none).
    if (auto measured =
            StreamDecoder::measure(path, lengthFrame.kind == LengthFrame::Vbri ? -1 : lengthFrame.frames))
        stream.decoded = std::move(measured).value();
    stream.frames = stream.decoded.frames;

    const bool lengthFrameSaysVbr =
        lengthFrame.kind == LengthFrame::Vbri ||
        (lengthFrame.kind == LengthFrame::Xing &&
         (!lengthFrame.lameMethod ||
          (*lengthFrame.lameMethod != kLameCbr && *lengthFrame.lameMethod != kLameCbrTwoPass)));
    stream.vbr = bitratesDiffer || lengthFrameSaysVbr;
    if (stream.freeFormat) {
        stream.bitrate =
            int(std::lround(double(freeSize) * 8 * stream.firstAudio.sampleRate / stream.samplesPerFrame));
    } else if (stream.vbr && chainedFrames > 0) {
        const double seconds = double(chainedFrames) * stream.samplesPerFrame / stream.firstAudio.sampleRate;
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
