/*
 * Plays 16-bit PCM on the system's default output device through a QAudioSink, counting frames
 * written and frames heard. bytesFree(), write() and playedFrames() each check the sink first.
 * Once it has failed, or when open() found no device, a SilentAudioOutput takes over, preloaded
 * with the same counts, and every later call goes to it, so the played position keeps moving at
 * real-time pace. pause() and resume() record the state, so a takeover during a pause starts out
 * paused. stop() leaves a stopped silent output in place.
 */
#include "platform/QtAudioOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace tf::platform {

QtAudioOutput::QtAudioOutput(int bufferMs) : bufferMs_(bufferMs) {}

QtAudioOutput::~QtAudioOutput()
{
    if (sink_) {
        sink_->stop();
        delete sink_;
    }
}

bool QtAudioOutput::deviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

core::Result<> QtAudioOutput::open(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels < 1 || channels > 2)
        return core::Result<>::failure(unsupportedAudioFormat(sampleRate, channels));
    rate_ = sampleRate;
    bytesPerFrame_ = 2 * channels;
    written_ = 0;
    lastPlayed_ = 0;
    paused_ = false;
    fallback_.reset();

    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        takeOverSilently();
        return {};
    }
    sink_ = new QAudioSink(device, format);
    // The buffer holds bufferMs of audio: at 44100 Hz stereo and 250 ms this is 44100 × 4 × 250 /
    // 1000 = 44100 bytes.
    sink_->setBufferSize(qsizetype(sampleRate) * bytesPerFrame_ * bufferMs_ / 1000);
    io_ = sink_->start();
    if (!io_ || deviceFailed())
        takeOverSilently();
    return {};
}

bool QtAudioOutput::deviceFailed() const
{
    if (!sink_)
        return true;
    const QAudio::Error e = sink_->error();
    // A sink in StoppedState counts as failed. pause() suspends rather than stops, and the output
    // stops the sink itself only when it deletes it, so here StoppedState means the sink stopped
    // on its own.
    return e == QAudio::OpenError || e == QAudio::FatalError || e == QAudio::IOError ||
           (sink_->state() == QAudio::StoppedState);
}

void QtAudioOutput::takeOverSilently()
{
    // The device is gone: what it had queued counts as played from here on, silently.
    fallback_ = std::make_unique<SilentAudioOutput>(bufferMs_);
    (void)fallback_->open(rate_, bytesPerFrame_ / 2); // a format open() took already
    // written_ and lastPlayed_ carry the position over, so playedFrames() counts on from where the
    // device was.
    fallback_->preload(written_, lastPlayed_);
    if (paused_)
        fallback_->pause();
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
        io_ = nullptr;
    }
}

qint64 QtAudioOutput::bytesFree()
{
    if (!fallback_ && deviceFailed())
        takeOverSilently();
    if (fallback_)
        return fallback_->bytesFree();
    // Rounded down to whole frames so write() never splits a frame: 4098 free bytes at 4 bytes per
    // frame gives 4096.
    return sink_->bytesFree() / bytesPerFrame_ * bytesPerFrame_;
}

qint64 QtAudioOutput::write(const char* data, qint64 bytes)
{
    if (!fallback_ && deviceFailed())
        takeOverSilently();
    if (fallback_) {
        const qint64 taken = fallback_->write(data, bytes);
        written_ += taken / bytesPerFrame_;
        return taken;
    }
    bytes = std::min(bytes, bytesFree());
    // A negative result from the device's write() counts as nothing taken.
    const qint64 taken = std::max<qint64>(0, io_->write(data, bytes));
    written_ += taken / bytesPerFrame_;
    return taken;
}

qint64 QtAudioOutput::playedFrames()
{
    if (!fallback_ && deviceFailed())
        takeOverSilently();
    if (fallback_)
        return fallback_->playedFrames();
    const qint64 played = sink_->processedUSecs() * rate_ / 1000000;
    // The clamp keeps the position from going backwards and from passing what was written.
    lastPlayed_ = std::clamp(played, lastPlayed_, written_);
    return lastPlayed_;
}

void QtAudioOutput::pause()
{
    paused_ = true;
    if (fallback_)
        fallback_->pause();
    else if (sink_)
        sink_->suspend();
}

void QtAudioOutput::resume()
{
    paused_ = false;
    if (fallback_)
        fallback_->resume();
    else if (sink_)
        sink_->resume();
}

void QtAudioOutput::stop()
{
    if (fallback_)
        fallback_->stop();
    if (sink_) {
        sink_->stop();
        delete sink_;
        sink_ = nullptr;
        io_ = nullptr;
    }
    // After stop() the output reports itself silent, and the stopped fallback takes no more data
    // because its bytesFree() is 0.
    fallback_ = std::make_unique<SilentAudioOutput>(bufferMs_);
    fallback_->stop();
}

AudioOutputFactory defaultAudioOutputFactory()
{
    // When the system offers no device at all, the factory gives a silent output instead.
    return []() -> std::unique_ptr<AudioOutput> {
        if (QtAudioOutput::deviceAvailable())
            return std::make_unique<QtAudioOutput>();
        return std::make_unique<SilentAudioOutput>();
    };
}

} // namespace tf::platform
