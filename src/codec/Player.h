#pragma once

#include "codec/DecodedStream.h"
#include "core/Result.h"

#include <QObject>
#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace tf {
namespace core {
class AtomicOutput;
}
} // namespace tf

namespace tf::codec {

// Why open() failed.
enum class OpenFailure
{
    NotMpegAudio, // missing, unreadable, or no MPEG audio in it
    Busy,         // work is running; it is left alone
};

// What plays an MP3 file to the audio output or decodes it into a WAV file: one file at a
// time, open() then start(); progress() follows now and then, ended() exactly once per
// start(), queued (never inside the call that started the work), also when open() failed.
//
// ended() is a success when the file was played or decoded to its end, or when a playback
// was stopped by stop(); a failure with the reason when the file could not be opened,
// decoding or writing failed, or a decode was stopped.
class Player : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares input. output nullptr plays to the audio output; otherwise the WAV data is
    // written to output, which the caller opened and names (or abandons) after ended().
    // frameCount(), msPerFrame() and lengthMs() describe the file from here on.
    virtual core::Result<OpenFailure> open(const QString& input, core::AtomicOutput* output) = 0;
    virtual void start() = 0; // begins the work of open() and returns at once
    // What the last decode into a file wrote, from its ended() on where that was a success:
    // the samples and format of the WAV data and what the decoding met; nullopt otherwise.
    virtual std::optional<DecodedStream> decoded() const = 0;
    virtual qint32 frameCount() const = 0; // exact number of MPEG frames
    virtual float msPerFrame() const = 0;
    virtual qint32 lengthMs() const = 0;
    // The milliseconds played (or decoded) at frame; halves go to the even neighbour.
    qint64 elapsedMs(qint32 frame) const
    {
        return static_cast<qint64>(
            std::nearbyint(static_cast<double>(frame) * static_cast<double>(msPerFrame())));
    }
    virtual void togglePause() = 0; // paused <-> playing (playback only)
    virtual void stop() = 0;        // ends the work and returns once it has ended; ended() follows
    virtual bool isPaused() const = 0;
    virtual bool isBusy() const = 0; // from start() until ended() has been emitted

signals:
    void progress(qint32 frame); // the frame heard (or decoded), never above frameCount()
    void ended(const tf::core::Result<>& result);
};

// Makes a new player, for a decoding run's decoders.
using PlayerFactory = std::function<std::unique_ptr<Player>()>;

} // namespace tf::codec
