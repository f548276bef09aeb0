#pragma once

#include "codec/MpegAudioHeader.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::codec {

// The facts of an MP3 file's stream as its frame headers tell them, read without decoding: the
// first audio frame, the stream's bitrate, its length, and what a length frame (Xing, Info or
// VBRI) before the audio gives. The audio is what findFirstMpegFrame() finds; a length frame
// there is no audio and counts for none of the figures.
struct MpegStream
{
    enum class LengthFrame
    {
        None,
        Xing, // LAME's and others' frame for a VBR or ABR stream
        Info, // the same for a CBR stream
        Vbri,
    };

    MpegAudioHeader firstFrame; // the file's first frame: the length frame where there is one
    MpegAudioHeader firstAudio; // the first audio frame (after a length frame)
    LengthFrame lengthFrame = LengthFrame::None;
    // bit/s: the audio frames' own for a CBR stream, their average for a VBR one, the rate its
    // frame length gives for a free-format stream.
    int bitrate = 0;
    // A length frame says VBR or ABR (Xing without a LAME CBR method, VBRI), or the audio frames'
    // bitrates differ where they were walked.
    bool vbr = false;
    bool freeFormat = false;
    // Audio frames: the count of a length frame that describes the whole file, else those that
    // chain from the first to the end of the audio (the decoder's resync taken as it goes).
    qint64 frames = 0;
    qint64 audioBytes = 0; // their bytes
    int samplesPerFrame = 0;
    // The encoder delay and padding a LAME-style extension of the length frame gives, in
    // samples; nullopt without one.
    std::optional<int> encoderDelay;
    std::optional<int> encoderPadding;

    int channels() const { return firstAudio.channelMode == 3 ? 1 : 2; }
    // Samples per channel: every frame's, less the delay and padding where the length frame
    // gives them for the whole stream (the count a gapless decoder gives).
    qint64 samples() const;
    double seconds() const;

    // The stream of the file at path; nullopt when it holds no MPEG audio or cannot be read.
    static std::optional<MpegStream> read(const QString& path);

    // "1", "2" or "2.5".
    static QString versionText(MpegAudioHeader::Version version);
    // "stereo", "joint stereo", "dual channel" or "mono".
    static QString modeText(int channelMode);
};

} // namespace tf::codec
