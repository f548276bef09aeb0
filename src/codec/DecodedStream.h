#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tf::codec {

// What decoding an MP3 file from its start to its end comes to (StreamDecoder): the audio of
// the output and what the decoding met on the way. The output holds the audio after the last
// change of sample rate or channels, in that format, as mpg123 writes such a stream into a WAV
// file; what came before is counted as left out.
struct DecodedStream
{
    long rate = 0; // of the output
    int channels = 0;
    qint64 samples = 0; // per channel, in the output
    qint64 frames = 0;  // MPEG frames decoded, of every format; a cut-off last frame is none
    // The frames that the stream's length frame counts; -1 without a count.
    qint64 promisedFrames = -1;
    // Data between two frames that is no frame (a damaged stretch, a stray tag), passed over.
    qint64 skippedBytes = 0;
    int skips = 0;
    // Changes of sample rate or channels, the format of the first frames, and the samples decoded
    // in the formats before the last change.
    int formatChanges = 0;
    long firstRate = 0;
    int firstChannels = 0;
    qint64 samplesLeftOut = 0;

    // The decoding, frame by frame: the format of the frames from here on (the first call sets
    // the first format; a later one with another format starts the output afresh), then each
    // frame: its number (from 0), its file offset and length with its header, and the samples
    // per channel it gave.
    void startFormat(long newRate, int newChannels);
    void addFrame(qint64 number, qint64 offset, qint64 bytes, qint64 samplesOut);

    // What the decoding met that the user should hear of, one sentence each: data skipped
    // between frames, a stream shorter or longer than its length frame counts, a change of
    // format.
    QStringList notes() const;

private:
    qint64 nextOffset_ = -1; // where the frame after the last one would start
};

} // namespace tf::codec
