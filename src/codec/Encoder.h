#pragma once

#include "codec/EncoderSettings.h"
#include "core/Result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tf {
namespace core {
class AtomicOutput;
}
} // namespace tf

namespace tf::codec {

// Why prepare() failed.
enum class PrepareFailure
{
    NotAudio,        // missing, unreadable, or not audio
    TooManyChannels, // more than two channels
    NotAtRate,       // the bitrate set is not one that MP3 has at the output rate
    Busy,            // work is running; it is left alone
};

// What encodes an audio file into an MP3 file: prepare(), then start(); progress() counts up
// to total(), ended() comes exactly once per start(), queued, also when prepare() failed.
class Encoder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Prepares the pair without starting. The MP3 data is written to output, which the
    // caller opened and names (or abandons) after ended().
    virtual core::Result<PrepareFailure> prepare(const QString& input, core::AtomicOutput* output) = 0;
    virtual void setBitrate(qint32 bitsPerSecond) = 0; // applies to the next start
    virtual void setSampleRate(int hertz) = 0; // of the output: kFullSampleRateHz, kHalfSampleRateHz or
                                               // kInputSampleRateHz
    // VBR at LAME's quality 0 (best) to 9 from the next start, in place of the constant bitrate.
    virtual void setVbrQuality(int quality) = 0;
    // ABR at this average (bit/s) from the next start, in place of the constant bitrate.
    virtual void setAverageBitrate(qint32 bitsPerSecond) = 0;
    virtual void start() = 0;
    virtual qint32 total() const = 0; // largest progress value, valid from prepare() on
    // The sample frames of input that the last encode read, once it has ended well: the input's
    // length, also where its header does not tell it (a FLAC or Ogg stream written as it came).
    virtual qint64 framesRead() const = 0;
    virtual void stop() = 0;         // ends the work and returns once it has ended; a failure follows
    virtual bool isBusy() const = 0; // from start() until ended() has been emitted

signals:
    void progress(qint32 count);
    void ended(const tf::core::Result<>& result);
};

// Makes a new encoder, as it is before any setting.
using EncoderFactory = std::function<std::unique_ptr<Encoder>()>;

} // namespace tf::codec
