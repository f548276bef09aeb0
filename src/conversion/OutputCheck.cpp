#include "conversion/OutputCheck.h"

#include "codec/LengthFrame.h"
#include "core/FileAccess.h"
#include "core/FileNameBytes.h"

#include "codec/Mp3Player.h"

#include <mpg123.h>
#include <sndfile.h>

#include <cmath>
#include <memory>

namespace tf::conversion {

namespace {

struct Mp3Facts
{
    bool ok = false;
    QString reason;
    long rate = 0;
    int bitrateKbps = 0;
    qint64 samples = 0;
    int samplesPerFrame = 0;
    bool gapless = false; // a length frame gives the exact count, without encoder delay and padding
};

// LAME's encoder delay plus the decoder's delay, in samples: what a stream without a length
// frame carries ahead of the audio.
constexpr qint64 kCodecDelaySamples = 576 + 529;

struct Mpg123Deleter
{
    void operator()(mpg123_handle* h) const
    {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

Mp3Facts readMp3(const QString& path)
{
    static const bool initialised = mpg123_init() == MPG123_OK;
    Mp3Facts facts;
    if (!initialised) {
        facts.reason = QStringLiteral("the MPEG library cannot start");
        return facts;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Deleter> h(mpg123_new(nullptr, &err));
    if (!h) {
        facts.reason = QStringLiteral("the MPEG library cannot start");
        return facts;
    }
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_param(h.get(), MPG123_RESYNC_LIMIT, codec::Mp3Player::kResyncLimitBytes, 0);
    if (mpg123_open(h.get(), core::fileNames::toBytes(path).constData()) != MPG123_OK) {
        facts.reason = QStringLiteral("cannot be opened");
        return facts;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK) {
        facts.reason = QStringLiteral("holds no MPEG audio");
        return facts;
    }
    mpg123_frameinfo info{};
    if (mpg123_info(h.get(), &info) != MPG123_OK) {
        facts.reason = QStringLiteral("has no readable frame header");
        return facts;
    }
    // Without a length frame the count is only estimated from the file size; the scan walks
    // the frame headers (no decoding) to make it exact.
    facts.gapless = codec::lengthFrameDescribesFile(path, false);
    if (!facts.gapless && mpg123_scan(h.get()) != MPG123_OK) {
        facts.reason = QStringLiteral("cannot be scanned");
        return facts;
    }
    const off_t samples = mpg123_length(h.get());
    if (samples < 0) {
        facts.reason = QStringLiteral("has no known length");
        return facts;
    }
    facts.ok = true;
    facts.rate = info.rate;
    facts.bitrateKbps = info.bitrate;
    facts.samples = static_cast<qint64>(samples);
    facts.samplesPerFrame = mpg123_spf(h.get());
    return facts;
}

struct WavFacts
{
    bool ok = false;
    qint64 frames = 0;
    int rate = 0;
    int format = 0;
};

WavFacts readSndfile(const QString& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(core::fileNames::toBytes(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    sf_close(f);
    return {true, static_cast<qint64>(info.frames), info.samplerate, info.format};
}

} // namespace

core::Result<> OutputCheck::checkMp3(const QString& mp3, const QString& wavInput, qint32 bitrate,
                                     int sampleRate)
{
    const WavFacts in = readSndfile(wavInput);
    if (!in.ok || in.rate <= 0)
        return core::Result<>::failure(QStringLiteral("the input can no longer be read"));
    const Mp3Facts out = readMp3(mp3);
    if (!out.ok) {
        // An empty input may give a stream without a single audio frame.
        if (in.frames == 0 && core::files::factsOf(mp3).size > 0)
            return core::Result<>::success();
        return core::Result<>::failure(QStringLiteral("the written MP3 file ") + out.reason);
    }
    if (bitrate != 0 && out.bitrateKbps * 1000 != bitrate)
        return core::Result<>::failure(QStringLiteral("the written MP3 file has %1 kbit/s instead of %2")
                                           .arg(out.bitrateKbps)
                                           .arg(bitrate / 1000));
    if (sampleRate != 0 && out.rate != sampleRate)
        return core::Result<>::failure(
            QStringLiteral("the written MP3 file has %1 Hz instead of %2").arg(out.rate).arg(sampleRate));
    // The input's length in samples at the output rate.
    const double expected = static_cast<double>(in.frames) * static_cast<double>(out.rate) / in.rate;
    const double got = static_cast<double>(out.samples);
    const double frame = out.samplesPerFrame;
    // With a length frame the stream is exact to within one frame. Without one (LAME leaves it
    // out when a frame at a low bitrate cannot hold it) the stream also holds the codec delay and
    // the padding of its last frame.
    const bool fits = out.gapless ? std::abs(got - expected) <= frame
                                  : got >= expected - frame &&
                                        got <= expected + static_cast<double>(kCodecDelaySamples) + 2 * frame;
    if (!fits)
        return core::Result<>::failure(QStringLiteral("the written MP3 file lasts %1 s instead of %2 s")
                                           .arg(got / out.rate, 0, 'f', 4)
                                           .arg(expected / out.rate, 0, 'f', 4));
    return core::Result<>::success();
}

core::Result<> OutputCheck::checkWav(const QString& wav, const QString& mp3Input)
{
    const WavFacts out = readSndfile(wav);
    const int type = out.format & SF_FORMAT_TYPEMASK;
    // Past 4 GB the player writes RF64, the WAV form without the 32-bit size limit.
    if (!out.ok || (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX && type != SF_FORMAT_RF64))
        return core::Result<>::failure(QStringLiteral("the written WAV file cannot be read"));
    const Mp3Facts in = readMp3(mp3Input);
    if (!in.ok) {
        if (out.frames == 0)
            return core::Result<>::success(); // no audio in, no audio out
        return core::Result<>::failure(QStringLiteral("the input ") + in.reason);
    }
    if (out.frames != in.samples)
        return core::Result<>::failure(QStringLiteral("the written WAV file has %1 samples instead of %2")
                                           .arg(out.frames)
                                           .arg(in.samples));
    if (out.rate != in.rate)
        return core::Result<>::failure(
            QStringLiteral("the written WAV file has %1 Hz instead of %2").arg(out.rate).arg(in.rate));
    return core::Result<>::success();
}

} // namespace tf::conversion
