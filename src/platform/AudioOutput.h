#pragma once

#include "core/Result.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tf::platform {

// PCM output: signed 16-bit interleaved samples, pushed by the caller at its own pace.
//
// An output is used from one thread only, the one that opened it, and never blocks: write()
// takes what fits (bytesFree()), playedFrames() tells how far the listener has got. When the
// device is missing or lost, an output keeps the same pace silently instead of failing.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // Prepares playback at this rate and channel count (1 or 2). Fails, with the reason, when
    // the format cannot be played at all.
    virtual core::Result<> open(int sampleRate, int channels) = 0;
    // Bytes that write() accepts now.
    virtual qint64 bytesFree() = 0;
    // Queues PCM (whole frames); returns the bytes taken, 0..bytes.
    virtual qint64 write(const char* data, qint64 bytes) = 0;
    // Sample frames played since open(), never more than were written.
    virtual qint64 playedFrames() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Nothing more will be written: plays out what is queued, returning at once.
    virtual void drain() = 0;
    // True once drain() has played the last frame written: playedFrames() then counts them all.
    virtual bool drained() = 0;
    // Ends playback and drops whatever is queued.
    virtual void stop() = 0;
    // True while no device plays the sound (none present, or lost during playback).
    virtual bool isSilent() const = 0;
};

// The reason open() gives for a format no output plays.
inline QString unsupportedAudioFormat(int sampleRate, int channels)
{
    return QStringLiteral("Unsupported audio format (%1 Hz, %2 channels)").arg(sampleRate).arg(channels);
}

// Creates a fresh output, on the thread that will use it.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

// The sound server's default device (PulseAudio, or PipeWire through the same interface); the
// silent output at the same pace while no server answers.
AudioOutputFactory defaultAudioOutputFactory();
// Always the silent output (tests, benchmarks).
AudioOutputFactory silentAudioOutputFactory();

} // namespace tf::platform
