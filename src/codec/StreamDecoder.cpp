#include "codec/StreamDecoder.h"

#include "codec/LengthFrameFacts.h"
#include "codec/MpegAudioHeader.h"
#include "codec/Mpg123Handle.h"
#include "core/FileNameBytes.h"

#include <mpg123.h>

#include <algorithm>

namespace tf::codec {

namespace {

using Stepped = core::Result<core::Failure, StreamDecoder::Step>;
using Measured = core::Result<core::Failure, DecodedStream>;

using HandlePtr = Mpg123Handle::Pointer;

QString mpgError(mpg123_handle* mh)
{
    return QString::fromLocal8Bit(mpg123_strerror(mh));
}

// The handle opened on path and its first frame read, its output in the format of that frame
// from start to end: a failure in libmpg123's words where it finds none it can decode.
core::Result<core::Failure, HandlePtr> openHandle(const QString& path)
{
    using Opened = core::Result<core::Failure, HandlePtr>;
    const QByteArray name = core::fileNames::toBytes(path);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    HandlePtr mh = Mpg123Handle::make(MPG123_ENC_SIGNED_16);
    if (!mh)
        return Opened::failure(QStringLiteral("the MPEG decoder could not be started"));
    if (mpg123_open(mh.get(), name.constData()) != MPG123_OK ||
        mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK)
        return Opened::failure(mpgError(mh.get()));
    mh = Mpg123Handle::make(MPG123_ENC_SIGNED_16, rate, channels);
    if (!mh)
        return Opened::failure(QStringLiteral("the MPEG decoder could not be started"));
    if (mpg123_open(mh.get(), name.constData()) != MPG123_OK ||
        mpg123_getformat(mh.get(), &rate, &channels, &encoding) != MPG123_OK)
        return Opened::failure(mpgError(mh.get()));
    return Opened::success(std::move(mh));
}

// The end of the audio, or a failure. The audio ends at junk that no frame follows within the
// resync limit, and at a frame that the file ends in the middle of (a tail tag after it, or
// none).
bool endsAudio(int rc, mpg123_handle* mh)
{
    if (rc == MPG123_DONE)
        return true;
    const int code = rc == MPG123_ERR ? mpg123_errcode(mh) : MPG123_OK;
    return code == MPG123_RESYNC_FAIL || code == MPG123_ERR_READER;
}

// libmpg123's gapless cut of the frames a length frame counts, as it applies it to each
// decoded frame: the samples before 'begin' and from 'end' on (counted from the first frame's
// start) are cut; frames beyond the count keep all of theirs.
struct GaplessCut
{
    bool active = false;
    qint64 frames = 0;
    qint64 firstFrame = 0;
    qint64 firstOffset = 0;
    qint64 lastFrame = -1;
    qint64 lastOffset = 0;

    GaplessCut() = default;
    GaplessCut(qint64 countedFrames, qint64 begin, qint64 end, qint64 samplesPerFrame)
        : active(true), frames(countedFrames), firstFrame(begin / samplesPerFrame),
          firstOffset(begin % samplesPerFrame), lastFrame(end > 0 ? end / samplesPerFrame : -1),
          lastOffset(end > 0 ? end % samplesPerFrame : 0)
    {
    }

    // What frame 'number' keeps of the 'decoded' samples it gives.
    qint64 kept(qint64 number, qint64 decoded) const
    {
        if (!active || number >= frames)
            return decoded;
        qint64 left = decoded;
        if (lastFrame > -1 && number >= lastFrame)
            left = number == lastFrame ? std::min(left, lastOffset) : 0;
        if (firstOffset > 0 && number == firstFrame)
            left = left > firstOffset ? left - firstOffset : 0;
        return left;
    }
};

// The facts of the frame the handle has just read, with the samples it keeps.
void addCurrentFrame(mpg123_handle* mh, const GaplessCut& cut, DecodedStream& facts)
{
    mpg123_frameinfo info{};
    mpg123_info(mh, &info);
    const qint64 number = mpg123_tellframe(mh);
    facts.addFrame(number, mpg123_framepos(mh), info.framesize, cut.kept(number, mpg123_spf(mh)), info.rate,
                   info.mode == MPG123_M_MONO ? 1 : 2);
}

// The facts of decoding the file at path whole, counting what each frame gives.
core::Result<core::Failure, DecodedStream> countByDecoding(const QString& path)
{
    auto decoder = StreamDecoder::open(path);
    if (!decoder)
        return Measured::failure(decoder.reason());
    StreamDecoder& counting = *decoder.value();
    for (;;) {
        const auto step = counting.next();
        if (!step)
            return Measured::failure(step.reason());
        if (step.value() == StreamDecoder::Step::End)
            return Measured::success(counting.facts());
    }
}

} // namespace

struct StreamDecoder::Impl
{
    HandlePtr mh;
    DecodedStream facts;
    const qint16* pcm = nullptr;
    qint64 pcmFrames = 0;
};

StreamDecoder::StreamDecoder() : d(std::make_unique<Impl>()) {}

StreamDecoder::~StreamDecoder() = default;

StreamDecoder::Opened StreamDecoder::open(const QString& path)
{
    auto opened = openHandle(path);
    if (!opened)
        return Opened::failure(opened.reason());
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder);
    decoder->d->mh = std::move(opened).value();
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(decoder->d->mh.get(), &rate, &channels, &encoding);
    decoder->d->facts.startFormat(rate, channels);
    if (const std::optional<MpegAudioHeader> first = findFirstMpegFrame(path))
        decoder->d->facts.promisedFrames = LengthFrameFacts::read(path, *first).frames;
    return Opened::success(std::move(decoder));
}

core::Result<core::Failure, StreamDecoder::Step> StreamDecoder::next()
{
    mpg123_handle* mh = d->mh.get();
    d->pcm = nullptr;
    d->pcmFrames = 0;
    off_t number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int rc = mpg123_decode_frame(mh, &number, &audio, &bytes);
    if (rc == MPG123_NEW_FORMAT)
        return Stepped::success(Step::Samples);
    if (endsAudio(rc, mh))
        return Stepped::success(Step::End);
    if (rc != MPG123_OK)
        return Stepped::failure(mpgError(mh));
    mpg123_frameinfo info{};
    mpg123_info(mh, &info);
    d->pcm = reinterpret_cast<const qint16*>(audio);
    d->pcmFrames = qint64(bytes) / (qint64(sizeof(qint16)) * std::max(d->facts.channels, 1));
    d->facts.addFrame(number, mpg123_framepos(mh), info.framesize, d->pcmFrames, info.rate,
                      info.mode == MPG123_M_MONO ? 1 : 2);
    return Stepped::success(Step::Samples);
}

const qint16* StreamDecoder::pcm() const
{
    return d->pcm;
}

qint64 StreamDecoder::pcmFrames() const
{
    return d->pcmFrames;
}

const DecodedStream& StreamDecoder::facts() const
{
    return d->facts;
}

core::Result<core::Failure, DecodedStream> StreamDecoder::measure(const QString& path, qint64 promisedFrames)
{
    auto opened = openHandle(path);
    if (!opened)
        return Measured::failure(opened.reason());
    HandlePtr mh = std::move(opened).value();
    DecodedStream facts;
    facts.promisedFrames = promisedFrames;
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_getformat(mh.get(), &rate, &channels, &encoding);
    facts.startFormat(rate, channels);

    // The gapless cut is libmpg123's where it has taken the length frame's count: then it
    // reports that count and, before the first frame is decoded, the length the cut leaves.
    // Any other figures than those the cut would give: the samples are counted by decoding.
    GaplessCut cut;
    long decoderDelay = -1;
    mpg123_getstate(mh.get(), MPG123_DEC_DELAY, &decoderDelay, nullptr);
    if (promisedFrames > 0 && decoderDelay >= 0) {
        long delay = -1;
        long padding = -1;
        mpg123_getstate(mh.get(), MPG123_ENC_DELAY, &delay, nullptr);
        mpg123_getstate(mh.get(), MPG123_ENC_PADDING, &padding, nullptr);
        const qint64 spf = mpg123_spf(mh.get());
        const qint64 all = promisedFrames * spf;
        const qint64 begin = std::max(delay, 0L) + decoderDelay;
        const qint64 end = all - std::max(padding, 0L) + decoderDelay;
        if (spf <= 0 || mpg123_framelength(mh.get()) != promisedFrames ||
            mpg123_length(mh.get()) != std::min(all, end) - begin)
            return countByDecoding(path);
        cut = GaplessCut(promisedFrames, begin, end, spf);
    }

    // The first frame is read already; the walk reads each further one, decoding none.
    addCurrentFrame(mh.get(), cut, facts);
    for (;;) {
        const int rc = mpg123_framebyframe_next(mh.get());
        if (endsAudio(rc, mh.get()))
            break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT)
            return Measured::failure(mpgError(mh.get()));
        addCurrentFrame(mh.get(), cut, facts);
        // Frames of another format are converted: what they give is counted by decoding.
        if (facts.convertedFrames > 0)
            return countByDecoding(path);
    }
    return Measured::success(facts);
}

} // namespace tf::codec
