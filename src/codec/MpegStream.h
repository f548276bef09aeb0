#pragma once

#include "codec/DecodedStream.h"
#include "codec/LengthFrameFacts.h"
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
    using LengthFrame = LengthFrameFacts::Kind;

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
    // Audio frames: those that decoding the file decodes (a cut-off last frame is none).
    qint64 frames = 0;
    // The bytes of the audio frames that chain from the first to the end of the audio (the
    // decoder's resync taken as it goes), whose average a VBR stream's bitrate is.
    qint64 audioBytes = 0;
    int samplesPerFrame = 0;
    // The encoder delay and padding a LAME-style extension of the length frame gives, in
    // samples; nullopt without one.
    std::optional<int> encoderDelay;
    std::optional<int> encoderPadding;

    // What decoding the file to its end gives (StreamDecoder::measure()); no frames and no
    // samples where libmpg123 finds no frame it can decode.
    DecodedStream decoded;

    int channels() const { return firstAudio.channelMode == 3 ? 1 : 2; }
    // Samples per channel of the decoded output: every frame's, less the delay and padding where
    // the length frame gives them and the frames it counts are there (the count a gapless
    // decoder gives), as decode writes them.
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
