#include "conversion/OutputCheck.h"

#include "codec/Mp3Facts.h"
#include "codec/PcmFileFacts.h"
#include "core/FileAccess.h"

#include <cmath>

namespace tf::conversion {

namespace {

// LAME's encoder delay plus the decoder's delay, in samples: what a stream without a length
// frame carries ahead of the audio.
constexpr qint64 kCodecDelaySamples = 576 + 529;

} // namespace

core::Result<> OutputCheck::checkMp3(const QString& mp3, const QString& wavInput, qint32 bitrate,
                                     int sampleRate)
{
    const auto readIn = codec::PcmFileFacts::read(wavInput);
    const codec::PcmFileFacts& in = readIn.value();
    if (!readIn || in.rate <= 0)
        return core::Result<>::failure(QStringLiteral("the input can no longer be read"));
    const auto readOut = codec::Mp3Facts::read(mp3);
    if (!readOut) {
        // An empty input may give a stream without a single audio frame.
        if (in.frames == 0 && core::files::factsOf(mp3).size > 0)
            return core::Result<>::success();
        return core::Result<>::failure(QStringLiteral("the written MP3 file ") + readOut.reason());
    }
    const codec::Mp3Facts& out = readOut.value();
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
    const auto readOut = codec::PcmFileFacts::read(wav);
    const codec::PcmFileFacts& out = readOut.value();
    // Past 4 GB the player writes RF64, the WAV form without the 32-bit size limit.
    if (!readOut || !out.isWav)
        return core::Result<>::failure(QStringLiteral("the written WAV file cannot be read"));
    const auto readIn = codec::Mp3Facts::read(mp3Input);
    if (!readIn) {
        if (out.frames == 0)
            return core::Result<>::success(); // no audio in, no audio out
        return core::Result<>::failure(QStringLiteral("the input ") + readIn.reason());
    }
    const codec::Mp3Facts& in = readIn.value();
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
