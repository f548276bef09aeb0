#pragma once

#include "core/Result.h"
#include "platform/AudioOutput.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace tf::codec {

// Plays PCM pulled from a source through an audio output on a worker thread, at the
// output's pace. Used by the player and the wave-audio device.
//
// start(), pause(), resume() and stop() are called from one controlling thread; the
// callbacks run on the worker thread.
class PcmPlayback
{
public:
    // Fills buffer with up to maxFrames interleaved 16-bit frames. Returns the frames read,
    // 0 at the end, -1 on a read error (then *error says why).
    using Source = std::function<qint64(qint16* buffer, qint64 maxFrames, QString* error)>;
    // Called now and then with the frames heard so far.
    using Tick = std::function<void(qint64 heardFrames)>;
    // How a playback that did not fail came to its end.
    enum class End
    {
        PlayedOut, // the source ran dry and the output played everything
        Stopped,   // stop() or a new start()
    };
    // Success with how it ended, or a failure saying why (no output, a read error, a stall).
    using Outcome = core::Result<core::Failure, End>;
    // Called once when playback is over; may be empty.
    using Finished = std::function<void(const Outcome& outcome)>;

    explicit PcmPlayback(platform::AudioOutputFactory factory);
    ~PcmPlayback(); // stops and waits
    PcmPlayback(const PcmPlayback&) = delete;
    PcmPlayback& operator=(const PcmPlayback&) = delete;

    // Starts a new playback; a running one is stopped first.
    void start(int sampleRate, int channels, Source source, Tick tick, Finished finished);
    void pause();
    void resume();
    // Ends playback and returns once the worker has finished (Finished has run).
    void stop();
    bool isRunning() const;
    qint64 heardFrames() const { return heard_.load(); }

private:
    void run(int sampleRate, int channels, const Source& source, const Tick& tick, const Finished& finished);

    platform::AudioOutputFactory factory_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> pauseRequested_{false};
    std::atomic<qint64> heard_{0};
};

} // namespace tf::codec
