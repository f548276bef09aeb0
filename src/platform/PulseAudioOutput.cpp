/*
 * Plays 16-bit little-endian PCM through a PulseAudio stream driven by a threaded mainloop. open()
 * must come first: it checks the format, resets the counters and connects. Each later call first
 * asks streaming(), which switches to a SilentAudioOutput once the context or the stream stops
 * being ready; the silent output is preloaded with the frames written and played so far, so the
 * position keeps advancing without sound. written_ and lastPlayed_ count frames across both paths.
 * drainDone_ and connectTimedOut_, which mainloop callbacks set, are read and set under the
 * mainloop lock.
 */
#include "platform/PulseAudioOutput.h"

#include "core/ProgramIdentity.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace tf::platform {

namespace {
// A server that takes the connection but never answers must not hold the playback for long.
constexpr pa_usec_t kConnectTimeoutUsec = 2 * PA_USEC_PER_SEC;

// A state callback of the connection or the stream: wakes the thread that waits for the state.
template <class Object> void wakeWaiter(Object*, void* mainloop)
{
    // Wakes pa_threaded_mainloop_wait in waitUntil(), which then re-checks its condition.
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(mainloop), 0);
}
} // namespace

namespace texts {
namespace {
// The stream's name in the server's mixer, beside the program's name.
const QString kStreamName = QStringLiteral("Playback");
} // namespace
} // namespace texts

PulseAudioOutput::PulseAudioOutput(int bufferMs) : bufferMs_(bufferMs) {}

PulseAudioOutput::~PulseAudioOutput()
{
    disconnect();
}

core::Result<> PulseAudioOutput::open(int sampleRate, int channels)
{
    // A refused format leaves any earlier connection untouched.
    if (sampleRate <= 0 || sampleRate > int(PA_RATE_MAX) || channels < 1 || channels > 2)
        return core::Result<>::failure(unsupportedAudioFormat(sampleRate, channels));
    // The old connection and fallback are dropped before the counters reset, so a reopened output
    // counts from frame 0.
    disconnect();
    fallback_.reset();
    rate_ = sampleRate;
    channels_ = channels;
    written_ = 0;
    lastPlayed_ = 0;
    paused_ = false;
    drainDone_ = false;
    // A missing or slow server is not reported as a failure: the output goes silent, and timing
    // goes on.
    if (!connect())
        takeOverSilently();
    return {};
}

void PulseAudioOutput::waitUntil(const std::function<bool()>& ready)
{
    // Must be called with the mainloop locked; the wait releases the lock while it sleeps. The
    // deadline timer sets connectTimedOut_, so a server that never changes state still ends the
    // wait.
    while (!ready() && !connectTimedOut_)
        pa_threaded_mainloop_wait(mainloop_);
}

bool PulseAudioOutput::connect()
{
    mainloop_ = pa_threaded_mainloop_new();
    if (!mainloop_ || pa_threaded_mainloop_start(mainloop_) < 0)
        return false;
    pa_threaded_mainloop_lock(mainloop_);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(mainloop_);
    connectTimedOut_ = false;
    timeval deadline{};
    // One deadline, now plus two seconds, covers both the context and the stream connection.
    pa_time_event* timer = api->time_new(
        api, pa_timeval_add(pa_gettimeofday(&deadline), kConnectTimeoutUsec),
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            auto* out = static_cast<PulseAudioOutput*>(self);
            out->connectTimedOut_ = true;
            pa_threaded_mainloop_signal(out->mainloop_, 0);
        },
        this);

    context_ = pa_context_new(api, TUNEFOLD_PRODUCT_NAME);
    bool ready = context_ != nullptr;
    if (ready) {
        pa_context_set_state_callback(context_, wakeWaiter<pa_context>, mainloop_);
        // PA_CONTEXT_NOAUTOSPAWN starts no server when none runs; the connection then fails, and
        // the output goes silent.
        ready = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }
    if (ready) {
        waitUntil([this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            // The wait ends on ready or on any failed or terminated state; the result is checked
            // after.
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    }
    // A frame is 2 × channels_ bytes. write(), bytesFree() and the timing code all rely on that.
    const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(rate_), uint8_t(channels_)};
    if (ready) {
        stream_ = pa_stream_new(context_, texts::kStreamName.toUtf8().constData(), &spec, nullptr);
        ready = stream_ != nullptr;
    }
    if (ready) {
        pa_stream_set_state_callback(stream_, wakeWaiter<pa_stream>, mainloop_);
        // The buffer holds bufferMs_ in all, the server's part included; the rest as the server
        // likes it.
        pa_buffer_attr buffer;
        buffer.maxlength = uint32_t(-1);
        // For example, 200 ms at 44100 Hz stereo gives 8820 frames × 4 bytes = 35280 bytes. With
        // PA_STREAM_ADJUST_LATENCY, this is the total latency, the server's part included.
        buffer.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs_) * PA_USEC_PER_MSEC, &spec));
        buffer.prebuf = uint32_t(-1);
        buffer.minreq = uint32_t(-1);
        buffer.fragsize = uint32_t(-1);
        // Interpolated, automatically updated timing lets pa_stream_get_time() in playedFrames()
        // answer without waiting on the server.
        const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                             PA_STREAM_ADJUST_LATENCY);
        ready = pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) >= 0;
    }
    if (ready) {
        waitUntil([this] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        });
        ready = pa_stream_get_state(stream_) == PA_STREAM_READY;
    }
    // The timer is freed whatever the outcome, so it cannot fire after this setup.
    if (timer)
        api->time_free(timer);
    pa_threaded_mainloop_unlock(mainloop_);
    // A partial setup is torn down, and open() then takes over silently.
    if (!ready)
        disconnect();
    return ready;
}

void PulseAudioOutput::disconnect()
{
    if (!mainloop_)
        return;
    pa_threaded_mainloop_lock(mainloop_);
    // A pending drain is cancelled first, so its callback cannot run after the stream is gone.
    if (drain_) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    if (stream_) {
        // The state callbacks are cleared before disconnecting, so teardown does not signal a
        // mainloop that is about to be freed.
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    pa_threaded_mainloop_unlock(mainloop_);
    // The loop thread is stopped only after the stream and context are released and the lock is
    // given back.
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
    mainloop_ = nullptr;
}

bool PulseAudioOutput::streaming()
{
    if (!stream_)
        return false;
    pa_threaded_mainloop_lock(mainloop_);
    const bool live =
        pa_context_get_state(context_) == PA_CONTEXT_READY && pa_stream_get_state(stream_) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(mainloop_);
    // The first call that sees a lost connection switches to silence. Later calls find stream_
    // null and go straight to the fallback.
    if (!live)
        takeOverSilently();
    return live;
}

void PulseAudioOutput::takeOverSilently()
{
    // The server is gone: what the stream had queued counts as played from here on, silently.
    disconnect();
    fallback_ = std::make_unique<SilentAudioOutput>(bufferMs_);
    (void)fallback_->open(rate_, channels_); // a format open() took already
    // With, say, 44100 frames written and 30000 played, the silent output starts at 30000 played
    // and can count on to 44100.
    fallback_->preload(written_, lastPlayed_);
    if (paused_)
        fallback_->pause();
}

qint64 PulseAudioOutput::bytesFree()
{
    if (streaming()) {
        const qint64 frameBytes = 2 * channels_;
        pa_threaded_mainloop_lock(mainloop_);
        const size_t writable = pa_stream_writable_size(stream_);
        pa_threaded_mainloop_unlock(mainloop_);
        // Rounded down to whole frames: 1002 writable bytes in stereo gives 1000. size_t(-1)
        // signals an error and counts as no room.
        return writable == size_t(-1) ? 0 : qint64(writable) / frameBytes * frameBytes;
    }
    return fallback_ ? fallback_->bytesFree() : 0;
}

qint64 PulseAudioOutput::write(const char* data, qint64 bytes)
{
    const qint64 frameBytes = 2 * channels_;
    qint64 taken = 0;
    if (streaming()) {
        pa_threaded_mainloop_lock(mainloop_);
        const size_t writable = pa_stream_writable_size(stream_);
        if (writable != size_t(-1)) {
            // The amount taken is capped by the room and cut to whole frames. A failed write takes
            // nothing, so the caller offers the same data again.
            taken = std::min(bytes, qint64(writable)) / frameBytes * frameBytes;
            if (taken > 0 && pa_stream_write(stream_, data, size_t(taken), nullptr, 0, PA_SEEK_RELATIVE) < 0)
                taken = 0;
        }
        pa_threaded_mainloop_unlock(mainloop_);
    } else if (fallback_) {
        taken = fallback_->write(data, bytes);
    }
    written_ += taken / frameBytes;
    return taken;
}

qint64 PulseAudioOutput::playedFrames()
{
    if (streaming()) {
        pa_usec_t heard = 0;
        pa_threaded_mainloop_lock(mainloop_);
        const bool known = pa_stream_get_time(stream_, &heard) == 0;
        const bool playedOut = drainDone_;
        pa_threaded_mainloop_unlock(mainloop_);
        // After a finished drain, everything written counts as played.
        if (playedOut)
            lastPlayed_ = written_;
        else if (known)
            lastPlayed_ = std::clamp(qint64(heard) * rate_ / qint64(PA_USEC_PER_SEC), lastPlayed_, written_);
    } else if (fallback_) {
        lastPlayed_ = fallback_->playedFrames();
    }
    return lastPlayed_;
}

void PulseAudioOutput::pause()
{
    // paused_ is recorded even without a stream, so a later silent takeover starts paused.
    paused_ = true;
    if (streaming()) {
        pa_threaded_mainloop_lock(mainloop_);
        // The cork runs asynchronously on the server and is not waited for; only the reference is
        // dropped.
        if (pa_operation* cork = pa_stream_cork(stream_, 1, nullptr, nullptr))
            pa_operation_unref(cork);
        pa_threaded_mainloop_unlock(mainloop_);
    } else if (fallback_) {
        fallback_->pause();
    }
}

void PulseAudioOutput::resume()
{
    paused_ = false;
    if (streaming()) {
        pa_threaded_mainloop_lock(mainloop_);
        if (pa_operation* uncork = pa_stream_cork(stream_, 0, nullptr, nullptr))
            pa_operation_unref(uncork);
        pa_threaded_mainloop_unlock(mainloop_);
    } else if (fallback_) {
        fallback_->resume();
    }
}

void PulseAudioOutput::drain()
{
    if (!streaming())
        return;
    pa_threaded_mainloop_lock(mainloop_);
    if (drain_)
        pa_operation_unref(drain_);
    // The flag is reset under the lock, so drained() and playedFrames() cannot see an earlier
    // drain's completion.
    drainDone_ = false;
    // Also starts a stream whose buffer never filled up to the server's start level.
    drain_ = pa_stream_drain(
        stream_,
        [](pa_stream*, int, void* self) {
            auto* out = static_cast<PulseAudioOutput*>(self);
            out->drainDone_ = true;
            pa_threaded_mainloop_signal(out->mainloop_, 0);
        },
        this);
    pa_threaded_mainloop_unlock(mainloop_);
}

bool PulseAudioOutput::drained()
{
    if (streaming()) {
        pa_threaded_mainloop_lock(mainloop_);
        const bool playedOut = drainDone_;
        pa_threaded_mainloop_unlock(mainloop_);
        return playedOut;
    }
    // Without a fallback (before open() or after stop()), the output counts as drained.
    return !fallback_ || fallback_->drained();
}

void PulseAudioOutput::stop()
{
    if (streaming()) {
        pa_threaded_mainloop_lock(mainloop_);
        // The flush drops the audio the server has queued, so it does not keep sounding after
        // stop().
        if (pa_operation* flush = pa_stream_flush(stream_, nullptr, nullptr))
            pa_operation_unref(flush);
        pa_threaded_mainloop_unlock(mainloop_);
    }
    disconnect();
    fallback_.reset();
    // Frames written but never played leave the count. Until the next open(), there is neither
    // stream nor fallback, so bytesFree() and write() give 0.
    written_ = lastPlayed_;
}

AudioOutputFactory defaultAudioOutputFactory()
{
    return [] { return std::make_unique<PulseAudioOutput>(); };
}

} // namespace tf::platform
