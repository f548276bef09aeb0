/*
 * Records what decoding an MPEG stream met, frame by frame, and turns that record into sentences
 * for the user. startFormat sets the output format first. Each addFrame call then counts a frame
 * whose rate or channels differ from it, any gap before the frame's offset, the highest frame
 * number seen, and the samples. notes() reads these totals afterwards.
 */
#include "codec/DecodedStream.h"

#include "codec/CodecTexts.h"

#include <algorithm>

namespace tf::codec {

namespace {

// "44100 Hz stereo", "22050 Hz mono".
QString formatText(long rate, int channels)
{
    return QStringLiteral("%1 Hz %2")
        .arg(rate)
        .arg(channels == 1   ? QStringLiteral("mono")
             : channels == 2 ? QStringLiteral("stereo")
                             : QStringLiteral("%1 channels").arg(channels));
}

} // namespace

void DecodedStream::startFormat(long newRate, int newChannels)
{
    rate = newRate;
    channels = newChannels;
}

void DecodedStream::addFrame(qint64 number, qint64 offset, qint64 bytes, qint64 samplesOut, long frameRate,
                             int frameChannels)
{
    if (frameRate != rate || frameChannels != channels)
        ++convertedFrames;
    // nextOffset_ starts at -1, so the first frame never counts a gap. Example: a frame at 1000 of
    // 418 bytes sets 1418, and a next frame at 1500 adds 82 skipped bytes and one skip. An
    // overlapping offset adds nothing.
    if (nextOffset_ >= 0 && offset > nextOffset_) {
        skippedBytes += offset - nextOffset_;
        ++skips;
    }
    nextOffset_ = offset + bytes;
    // Taking the largest number plus one keeps a repeated or out-of-order frame from lowering the
    // count.
    frames = std::max(frames, number + 1);
    samples += samplesOut;
}

QStringList DecodedStream::notes() const
{
    QStringList notes;
    if (skips > 0)
        notes << texts::kDataSkipped.arg(skippedBytes)
                     .arg(skips == 1 ? QStringLiteral("in one place")
                                     : QStringLiteral("in %1 places").arg(skips));
    if (promisedFrames >= 0 && promisedFrames != frames)
        notes << texts::kFrameCountDiffers.arg(promisedFrames).arg(frames);
    if (convertedFrames > 0)
        notes << texts::kFramesConverted.arg(convertedFrames).arg(formatText(rate, channels));
    return notes;
}

} // namespace tf::codec
