#pragma once

#include "platform/AudioOutput.h"
#include "platform/SilentAudioOutput.h"

#include <memory>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace tf::platform {

// The sound server's default device through PulseAudio's client library (PipeWire serves the
// same interface): a connection of its own on a threaded mainloop, and one stream. write() takes
// what the stream's buffer has room for, the position is the stream's timing information, pause
// and resume cork and uncork the stream, stop() flushes it.
//
// The mainloop's thread only wakes the user's thread, which reads the states under the
// mainloop's lock; every callback is cleared under that lock before the stream and the
// connection go. When no server answers, or the server goes away during a playback, the output
// carries on silently at the same pace; the next output connects afresh.
class PulseAudioOutput : public AudioOutput
{
public:
    // bufferMs: how much audio write() takes ahead of what has been heard.
    explicit PulseAudioOutput(int bufferMs = 250);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    core::Result<> open(int sampleRate, int channels) override;
    qint64 bytesFree() override;
    qint64 write(const char* data, qint64 bytes) override;
    qint64 playedFrames() override;
    void pause() override;
    void resume() override;
    void drain() override;
    bool drained() override;
    void stop() override;
    bool isSilent() const override { return stream_ == nullptr; }

private:
    // Connects and makes the stream, waiting at most kConnectTimeoutMs; false when no server
    // took it.
    bool connect();
    // True while the stream plays; hands over to the silent output when the server has gone.
    bool streaming();
    void takeOverSilently();
    // Ends the stream and the connection; safe at any stage of connect().
    void disconnect();
    // Sleeps on the mainloop's signal, its lock held, until ready() or the connection's time
    // is up.
    void waitUntil(const std::function<bool()>& ready);

    int bufferMs_;
    int rate_ = 0;
    int channels_ = 0;
    qint64 written_ = 0;    // frames
    qint64 lastPlayed_ = 0; // frames
    bool paused_ = false;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    // Set by the mainloop's thread, under its lock.
    bool drainDone_ = false;
    bool connectTimedOut_ = false;
    std::unique_ptr<SilentAudioOutput> fallback_;
};

} // namespace tf::platform
