#pragma once

#include "codec/WaveDevice.h"
#include "platform/AudioOutput.h"

#include <memory>

namespace tf::codec {

// The wave-audio device: a WAV file read by libsndfile and played through an audio output.
// Every sample format libsndfile reads in a WAV file plays (8- to 32-bit integer, 32- and
// 64-bit float, the compressed ones); more than two channels are mixed down to stereo
// (StereoDownmix). A file libsndfile cannot read as WAV, RF64 or WAVE_FORMAT_EXTENSIBLE, or one
// without channels or sample rate, cannot be opened.
class WaveAudioDevice : public WaveDevice
{
public:
    explicit WaveAudioDevice(platform::AudioOutputFactory outputs);
    ~WaveAudioDevice() override;
    WaveAudioDevice(const WaveAudioDevice&) = delete;
    WaveAudioDevice& operator=(const WaveAudioDevice&) = delete;

    core::Result<> open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    std::optional<qint64> lengthMs() const override;

    // For tests and diagnostics.
    bool isOpen() const;
    bool isPlaying() const; // playing and not paused
    qint64 positionFrames() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tf::codec
