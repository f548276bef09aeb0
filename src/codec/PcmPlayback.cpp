/*
 * Plays on a worker QThread whose local event loop runs pump every 20 ms: it pulls chunks from the
 * source, writes what the output accepts, reports the frames heard, and finishes on a stop
 * request, a read error, a stalled device or a drained output. The controlling thread only flips
 * the atomic flags and joins the worker in stop(), so Finished has run by the time stop() returns.
 */
#include "codec/PcmPlayback.h"
#include "codec/CodecTexts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <vector>

namespace tf::codec {

namespace {
constexpr int kPumpIntervalMs = 20;
constexpr qint64 kChunkFrames = 4096;
// A device that stops playing must not hold playback forever.
constexpr qint64 kDrainStallMs = 2000;
} // namespace

PcmPlayback::PcmPlayback(platform::AudioOutputFactory factory) : factory_(std::move(factory)) {}

PcmPlayback::~PcmPlayback()
{
    stop();
}

void PcmPlayback::start(int sampleRate, int channels, Source source, Tick tick, Finished finished)
{
    // Stopping first joins any previous worker, so the flags and heard_ are not reset while it
    // still reads them.
    stop();
    stopRequested_ = false;
    pauseRequested_ = false;
    heard_ = 0;
    thread_ = QThread::create(
        [this, sampleRate, channels, source = std::move(source), tick = std::move(tick),
         finished = std::move(finished)] { run(sampleRate, channels, source, tick, finished); });
    thread_->start();
}

void PcmPlayback::pause()
{
    pauseRequested_ = true;
}

void PcmPlayback::resume()
{
    pauseRequested_ = false;
}

void PcmPlayback::stop()
{
    if (!thread_)
        return;
    stopRequested_ = true;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

bool PcmPlayback::isRunning() const
{
    return thread_ && !thread_->isFinished();
}

void PcmPlayback::run(int sampleRate, int channels, const Source& source, const Tick& tick,
                      const Finished& finished)
{
    std::unique_ptr<platform::AudioOutput> out = factory_();
    QString error;
    const core::Result<> opened =
        out ? out->open(sampleRate, channels) : core::Result<>::failure(texts::kNoAudioOutput);
    if (!opened) {
        if (finished)
            finished(Outcome::failure(opened.reason()));
        return;
    }

    // Two bytes per 16-bit sample times the channels: stereo gives 4 bytes a frame, so a full
    // 4096-frame chunk is 16384 bytes.
    const qint64 frameBytes = 2 * qint64(channels);
    std::vector<qint16> buffer(size_t(kChunkFrames * channels));
    qint64 pendingOffset = 0; // bytes of buffer already written
    qint64 pendingBytes = 0;
    qint64 written = 0;
    bool sourceDone = false;
    bool draining = false;
    bool paused = false;
    bool ok = true;
    bool stopped = false;
    qint64 lastHeard = -1;
    QElapsedTimer stall;
    stall.start();

    QEventLoop loop;
    QTimer timer;
    bool done = false;
    auto finish = [&] {
        out->stop();
        done = true;
        loop.quit();
    };
    auto pump = [&] {
        if (done)
            return;
        if (stopRequested_) {
            stopped = true;
            finish();
            return;
        }
        // The state is applied only when it changes, so the output gets one pause() or resume()
        // per request.
        if (pauseRequested_ != paused) {
            paused = pauseRequested_;
            paused ? out->pause() : out->resume();
        }
        if (!paused) {
            while (true) {
                if (pendingBytes == 0 && !sourceDone) {
                    const qint64 n = source(buffer.data(), kChunkFrames, &error);
                    if (n < 0) {
                        ok = false;
                        finish();
                        return;
                    }
                    if (n == 0)
                        sourceDone = true;
                    pendingOffset = 0;
                    pendingBytes = n * frameBytes;
                }
                if (pendingBytes == 0)
                    break;
                const qint64 taken =
                    out->write(reinterpret_cast<const char*>(buffer.data()) + pendingOffset, pendingBytes);
                pendingOffset += taken;
                pendingBytes -= taken;
                written += taken / frameBytes;
                // The output took only part of the chunk: the rest waits for the next tick, at the
                // offset reached.
                if (pendingBytes > 0)
                    break;
            }
        }
        const qint64 heard = out->playedFrames();
        heard_ = heard;
        if (tick)
            tick(heard);
        // A count that moves, or a pause, restarts the stall clock; a device whose count stays put
        // while playing trips the 2 s limit.
        if (heard != lastHeard || paused) {
            lastHeard = heard;
            stall.restart();
        }
        if (sourceDone && pendingBytes == 0) {
            // Ended once the output has played its last frame, not when the count says so: a
            // stop would drop what the device still holds.
            if (!draining) {
                out->drain();
                draining = true;
            }
            // A device that never reports drained still ends after the stall limit, and heard_ is
            // then set to every frame written.
            if (out->drained() || stall.elapsed() > kDrainStallMs) {
                heard_ = written;
                finish();
            }
        } else if (stall.elapsed() > kDrainStallMs && heard < written) {
            ok = false;
            error = texts::kDeviceStalled;
            finish();
        }
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, pump);
    timer.start(kPumpIntervalMs);
    // The zero-delay call runs a first pump as soon as the loop starts rather than after the first
    // 20 ms.
    QTimer::singleShot(0, &loop, pump);
    loop.exec();
    out.reset();
    if (finished)
        finished(ok ? Outcome::success(stopped ? End::Stopped : End::PlayedOut) : Outcome::failure(error));
}

} // namespace tf::codec
