#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class QFile;

namespace tf::codec {

// The values of one MPEG audio frame header (MPEG-1, 2 and 2.5; layers I to III).
struct MpegAudioHeader
{
    enum class Version
    {
        Mpeg1,
        Mpeg2,
        Mpeg25
    };

    Version version = Version::Mpeg1;
    int layer = 0;           // 1, 2 or 3
    int sampleRate = 0;      // Hz
    int bitrate = 0;         // bit/s; 0 for a free-format stream
    int channelMode = 0;     // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool protection = false; // a 16-bit CRC follows the header (protection bit 0)
    bool copyright = false;
    bool original = false;
    bool padded = false;
    int frameLength = 0; // bytes; 0 when unknown (free format)
    qint64 offset = -1;  // where the frame starts in the file

    // Decodes the 4 header bytes at 'bytes'; nullopt when they are no valid header
    // (no sync, reserved version, layer, bitrate or sampling frequency).
    static std::optional<MpegAudioHeader> decode(const uchar* bytes);

    // Same stream parameters (what a following frame of one stream keeps).
    bool sameStream(const MpegAudioHeader& other) const
    {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// Bytes of junk that may stand before the first frame (after any ID3v2 tags), and between two
// frames, before the audio is taken as absent or ended. The decoder resyncs within the same.
constexpr qint64 kMpegJunkLimitBytes = 64 * 1024;

// Frames in a row that make a run of MPEG audio.
constexpr int kMpegRunFrames = 4;

// What makes a file MPEG audio, for everything that plays, decodes or describes one: returns
// the first frame of the audio, or nullopt when the file cannot be read or holds none.
//
// The audio lies after any ID3v2 tags at the start and before the tail tags (ID3v1, APEv2).
// It begins at the first frame header, within kMpegJunkLimitBytes of its start, that begins a
// run of consecutive frames: each next header where the frame before it ends, of the same
// version, layer and sampling rate, kMpegRunFrames in a row. A shorter run counts only when it
// starts the audio and either runs to its end (a file of one or a few frames, the last one
// possibly cut off) or, two frames at least, is followed by a run of the same stream (audio cut
// and joined). A lone sync word in other data is never taken for audio.
//
// A free-format header (bitrate index 0) counts only where it starts the audio and the same
// frame size repeats, kMpegRunFrames frames in a row; anywhere else such a header is no frame.
std::optional<MpegAudioHeader> findFirstMpegFrame(const QString& path);

// Where the audio of the open file ends: before the tags at its end (ID3v1, APEv2, Lyrics3 v2
// and an appended ID3v2 with its footer, in any order). Never before 'start'.
qint64 mpegAudioEnd(QFile& file, qint64 start);

} // namespace tf::codec
