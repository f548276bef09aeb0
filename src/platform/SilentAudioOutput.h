#pragma once

#include "platform/AudioOutput.h"

#include <QElapsedTimer>

namespace tf::platform {

// An output without a device: it takes PCM at real-time pace and drops it, so that
// everything driven by playedFrames() behaves as with a real device.
class SilentAudioOutput : public AudioOutput
{
public:
    // bufferMs: how much audio write() takes ahead of the clock.
    explicit SilentAudioOutput(int bufferMs = 250);

    core::Result<> open(int sampleRate, int channels) override;
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 bytes) override;
    qint64 playedFrames() override;
    void pause() override;
    void resume() override;
    void drain() override {}
    bool drained() override;
    void stop() override;
    bool isSilent() const override { return true; }

    // Counts frames as already queued (taking over from a lost device).
    void preload(qint64 frames, qint64 alreadyPlayed);

private:
    qint64 clockFrames() const;

    int bufferMs_;
    int rate_ = 0;
    int bytesPerFrame_ = 0;
    qint64 written_ = 0;     // frames
    qint64 startFrames_ = 0; // played before the clock started
    qint64 pausedMs_ = 0;
    qint64 pauseStart_ = -1;
    bool stopped_ = true;
    QElapsedTimer clock_;
};

} // namespace tf::platform
