/*
 * Imitates a playback device with a monotonic clock. playedFrames() is the number of frames the
 * clock has covered since it started, less paused time, capped at what was written. bytesFree()
 * offers room only up to bufferMs ahead of that position, so a caller that writes as fast as it
 * may is held to real time. write() restarts the clock after an underrun, and stop() freezes the
 * count and refuses further data.
 */
#include "platform/SilentAudioOutput.h"

#include <QObject>

#include <algorithm>

namespace tf::platform {

// The buffer never goes below 10 ms.
SilentAudioOutput::SilentAudioOutput(int bufferMs) : bufferMs_(std::max(bufferMs, 10)) {}

core::Result<> SilentAudioOutput::open(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels < 1 || channels > 2)
        return core::Result<>::failure(unsupportedAudioFormat(sampleRate, channels));
    rate_ = sampleRate;
    bytesPerFrame_ = 2 * channels;
    written_ = 0;
    startFrames_ = 0;
    pausedMs_ = 0;
    pauseStart_ = -1;
    stopped_ = false;
    clock_.start();
    return {};
}

qint64 SilentAudioOutput::clockFrames() const
{
    if (!clock_.isValid())
        return 0;
    const qint64 now = pauseStart_ >= 0 ? pauseStart_ : clock_.elapsed();
    // At 48000 Hz, with 1500 ms elapsed, 500 ms paused and startFrames_ at 0, this gives (1500 −
    // 500) × 48000 / 1000 = 48000 frames.
    return startFrames_ + (now - pausedMs_) * rate_ / 1000;
}

qint64 SilentAudioOutput::playedFrames()
{
    return std::min(written_, clockFrames());
}

qint64 SilentAudioOutput::bytesFree()
{
    if (stopped_)
        return 0;
    const qint64 queued = written_ - playedFrames();
    // At 44100 Hz and 250 ms the capacity is 11025 frames; the free room is that minus the frames
    // still queued, in bytes.
    const qint64 capacity = qint64(rate_) * bufferMs_ / 1000;
    return std::max<qint64>(0, capacity - queued) * bytesPerFrame_;
}

qint64 SilentAudioOutput::write(const char*, qint64 bytes)
{
    if (stopped_ || bytesPerFrame_ == 0)
        return 0;
    const qint64 frames = std::min(bytes, bytesFree()) / bytesPerFrame_;
    // An underrun restarts the clock where the listener is, as a device would.
    if (written_ <= clockFrames() && pauseStart_ < 0) {
        // The clock counts on from the frames already written, so playedFrames() stays at written_
        // until new time passes.
        startFrames_ = written_;
        pausedMs_ = 0;
        clock_.start();
    }
    written_ += frames;
    return frames * bytesPerFrame_;
}

void SilentAudioOutput::pause()
{
    if (pauseStart_ < 0 && clock_.isValid())
        pauseStart_ = clock_.elapsed();
}

void SilentAudioOutput::resume()
{
    if (pauseStart_ >= 0) {
        pausedMs_ += clock_.elapsed() - pauseStart_;
        pauseStart_ = -1;
    }
}

bool SilentAudioOutput::drained()
{
    return playedFrames() >= written_;
}

void SilentAudioOutput::stop()
{
    // Frames still queued are dropped from the count, so drained() holds at once.
    written_ = playedFrames();
    stopped_ = true;
}

void SilentAudioOutput::preload(qint64 frames, qint64 alreadyPlayed)
{
    written_ = frames;
    startFrames_ = alreadyPlayed;
    pausedMs_ = 0;
    // Restarting the clock makes playedFrames() count on from alreadyPlayed.
    clock_.start();
}

AudioOutputFactory silentAudioOutputFactory()
{
    return [] { return std::make_unique<SilentAudioOutput>(); };
}

} // namespace tf::platform
