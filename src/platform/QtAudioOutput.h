#pragma once

#include "platform/AudioOutput.h"
#include "platform/SilentAudioOutput.h"

#include <memory>

class QAudioSink;
class QIODevice;

namespace tf::platform {

// The default output device through QAudioSink (PulseAudio on Linux). When the device
// fails while playing, the output carries on silently at the same pace.
class QtAudioOutput : public AudioOutput
{
public:
    explicit QtAudioOutput(int bufferMs = 250);
    ~QtAudioOutput() override;

    // True when the system offers an output device at all.
    static bool deviceAvailable();

    core::Result<> open(int sampleRate, int channels) override;
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 bytes) override;
    qint64 playedFrames() override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool isSilent() const override { return fallback_ != nullptr; }

private:
    bool deviceFailed() const;
    void takeOverSilently();

    int bufferMs_;
    int rate_ = 0;
    int bytesPerFrame_ = 0;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    qint64 written_ = 0;    // frames
    qint64 lastPlayed_ = 0; // frames
    bool paused_ = false;
    std::unique_ptr<SilentAudioOutput> fallback_;
};

} // namespace tf::platform
