#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace tf::tags {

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

// Finds the first MPEG audio frame of a file: after any leading ID3v2 tags and junk, the first
// header that TagLib confirms by the frame following it. Where TagLib finds none (a stream of a
// single frame, Layer I streams, free format), the first header whose frame ends where the audio
// ends or is followed by a frame of the same stream, and then the first valid free-format header.
// nullopt when the file cannot be read or holds no valid frame.
std::optional<MpegAudioHeader> findFirstMpegFrame(const QString& path);

} // namespace tf::tags
