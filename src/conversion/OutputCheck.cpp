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

core::Result<> OutputCheck::checkMp3(const QString& mp3, qint64 inputFrames, int inputRate, qint32 bitrate,
                                     int sampleRate)
{
    if (inputRate <= 0)
        return core::Result<>::failure(QStringLiteral("the input can no longer be read"));
    const auto readOut = codec::Mp3Facts::read(mp3);
    if (!readOut) {
        // An empty input may give a stream without a single audio frame.
        if (inputFrames == 0 && core::files::factsOf(mp3).size > 0)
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
    const double expected = static_cast<double>(inputFrames) * static_cast<double>(out.rate) / inputRate;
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

core::Result<> OutputCheck::checkWav(const QString& wav, qint64 samples, long rate)
{
    const auto readOut = codec::PcmFileFacts::read(wav);
    const codec::PcmFileFacts& out = readOut.value();
    // Past 4 GB the player writes RF64, the WAV form without the 32-bit size limit.
    if (!readOut || !out.isWav)
        return core::Result<>::failure(QStringLiteral("the written WAV file cannot be read"));
    if (out.frames != samples)
        return core::Result<>::failure(
            QStringLiteral("the written WAV file has %1 samples instead of %2").arg(out.frames).arg(samples));
    if (out.rate != rate)
        return core::Result<>::failure(
            QStringLiteral("the written WAV file has %1 Hz instead of %2").arg(out.rate).arg(rate));
    return core::Result<>::success();
}

} // namespace tf::conversion
