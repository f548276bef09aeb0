#pragma once

#include "codec/DecodedStream.h"
#include "core/Result.h"

#include <QString>

#include <memory>

namespace tf::codec {

// Decodes an MP3 file from its start to its end as mpg123 decodes it into a WAV file: libmpg123
// with its own gapless cut of the encoder delay and padding that a LAME frame gives (as far as
// the frames it counts are there), 16-bit samples at the rate and channels of the first frame,
// one frame at a time, never seeking. Two things differ from mpg123's WAV file, which loses
// audio there: a damaged stretch is passed over up to the player's resync limit (mpg123 stops
// after 1 KiB of it), and frames of another rate or channel count are converted to the first
// frames' format (mpg123 starts its file afresh in the new format, leaving out all before it).
// facts() tells what was skipped, converted, and what the length frame promised.
class StreamDecoder
{
public:
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    using Opened = core::Result<core::Failure, std::unique_ptr<StreamDecoder>>;
    // A decoder at the start of the file at path. A failure, in libmpg123's words, where it
    // finds no frame it can decode: no MPEG audio, or a lone frame that no second one confirms.
    static Opened open(const QString& path);

    enum class Step
    {
        Samples, // pcm() holds what the frame gave (none where the gapless cut takes it all)
        End,     // the audio is over (the end of the file, or junk that no frame follows)
    };
    // Decodes the next frame; a failure where libmpg123 cannot go on.
    core::Result<core::Failure, Step> next();
    const qint16* pcm() const;
    qint64 pcmFrames() const; // sample frames in pcm()
    const DecodedStream& facts() const;

    // What decoding the file at path to its end comes to, read from its frames without
    // decoding them where libmpg123's figures tell the gapless cut (a length frame whose count
    // libmpg123 takes, or none), else by decoding. promisedFrames: the count of the stream's
    // length frame (LengthFrameFacts), -1 without one.
    static core::Result<core::Failure, DecodedStream> measure(const QString& path, qint64 promisedFrames);

private:
    StreamDecoder();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tf::codec
