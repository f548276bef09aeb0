#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tf::codec {

// The LAME info ("Info" + LAME extension) frame for a CBR stream, for the cases where LAME
// cannot write its own: at low bitrates a frame of the stream's bitrate is too small to hold
// the tag, so the tag goes into one frame of a larger bitrate placed before the audio. Players
// read the frame count, the encoder delay and the padding from it, as from LAME's own tag.
class LameInfoFrame
{
public:
    struct Stream
    {
        int sampleRate = 44100; // output rate: 32000/44100/48000 (MPEG-1) or 16000/22050/24000
        int channels = 2;
        quint8 modeByte = 0;   // fourth header byte of the first audio frame (mode, flags)
        int bitrateKbps = 128; // the stream's CBR bitrate
        int inputRate = 44100;
        int lowpassHz = 0;
        int quality = 3;
        quint32 audioFrames = 0;
        quint32 audioBytes = 0;
        int encoderDelay = 576;
        int encoderPadding = 0;
        quint16 musicCrc = 0;
    };

    // Size in bytes of the frame for such a stream, 0 when the rate is not an MPEG-1/2 rate.
    static int frameSize(int sampleRate, int channels);
    // Whether a frame at the stream's own bitrate is large enough for LAME to write its tag.
    static bool fitsInStreamFrame(int sampleRate, int channels, int bitrateKbps);
    static QByteArray build(const Stream& stream);
    // CRC-16 as used by the LAME tag (polynomial 0x8005, reflected), continued from crc.
    static quint16 crc16(const char* data, qint64 size, quint16 crc = 0);
};

} // namespace tf::codec
