#pragma once

#include <QStringList>
#include <QtGlobal>

namespace tf::codec {

// What decoding an MP3 file from its start to its end comes to (StreamDecoder): the audio of
// the output and what the decoding met on the way. The output is in the sample rate and
// channels of the first frame from start to end; frames of another format are converted.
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
    // Frames of another sample rate or channel count than the output's, converted to it.
    qint64 convertedFrames = 0;

    // The decoding, frame by frame: the output's format, then each frame: its number (from 0),
    // its file offset and length with its header, the samples per channel it gave, and its own
    // rate and channels.
    void startFormat(long newRate, int newChannels);
    void addFrame(qint64 number, qint64 offset, qint64 bytes, qint64 samplesOut, long frameRate,
                  int frameChannels);

    // What the decoding met that the user should hear of, one sentence each: data skipped
    // between frames, a stream shorter or longer than its length frame counts, frames of another
    // format.
    QStringList notes() const;

private:
    qint64 nextOffset_ = -1; // where the frame after the last one would start
};

} // namespace tf::codec
