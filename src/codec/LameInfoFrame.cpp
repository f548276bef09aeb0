#include "codec/LameInfoFrame.h"

#include "codec/Mp3Encoder.h"

#include <array>
#include <cstring>

namespace tf::codec {

namespace {

constexpr int kTagBytes = 156; // "Info", flags, frames, bytes, TOC, quality, LAME extension

bool isMpeg1(int rate)
{
    return rate == 32000 || rate == 44100 || rate == 48000;
}

int rateIndex(int rate)
{
    switch (rate) {
    case 44100:
    case 22050:
        return 0;
    case 48000:
    case 24000:
        return 1;
    case 32000:
    case 16000:
        return 2;
    default:
        return -1;
    }
}

int sideInfoBytes(int rate, int channels)
{
    if (isMpeg1(rate))
        return channels == 1 ? 17 : 32;
    return channels == 1 ? 9 : 17;
}

int bytesAt(int rate, int kbps)
{
    return (isMpeg1(rate) ? 144 : 72) * kbps * 1000 / rate;
}

// The smallest bitrate whose unpadded frame holds header, side info and tag; its table index.
int tagBitrateIndex(int rate, int channels)
{
    // Layer III's bitrates at the rate, by LAME's own table (the header's index less one).
    const QList<int> table = Mp3Encoder::bitratesAt(rate);
    const int needed = 4 + sideInfoBytes(rate, channels) + kTagBytes;
    for (qsizetype i = 0; i < table.size(); ++i)
        if (bytesAt(rate, table[i]) >= needed)
            return int(i);
    return -1;
}

void put32(char* p, quint32 v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

} // namespace

quint16 LameInfoFrame::crc16(const char* data, qint64 size, quint16 crc)
{
    for (qint64 i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

int LameInfoFrame::frameSize(int sampleRate, int channels)
{
    if (rateIndex(sampleRate) < 0)
        return 0;
    const int index = tagBitrateIndex(sampleRate, channels);
    if (index < 0)
        return 0;
    return bytesAt(sampleRate, Mp3Encoder::bitratesAt(sampleRate).at(index));
}

bool LameInfoFrame::fitsInStreamFrame(int sampleRate, int channels, int bitrateKbps)
{
    // LAME's own test: header, side info and the whole tag must fit an unpadded frame.
    return bytesAt(sampleRate, bitrateKbps) >= 4 + sideInfoBytes(sampleRate, channels) + kTagBytes;
}

QByteArray LameInfoFrame::build(const Stream& s)
{
    const int size = frameSize(s.sampleRate, s.channels);
    if (size == 0)
        return {};
    const bool mpeg1 = isMpeg1(s.sampleRate);
    const int bitrateIndex = tagBitrateIndex(s.sampleRate, s.channels) + 1; // index 0 is free format
    QByteArray frame(size, '\0');
    char* p = frame.data();
    p[0] = char(0xFF);
    p[1] = char(mpeg1 ? 0xFB : 0xF3); // layer III, no CRC
    p[2] = char((bitrateIndex << 4) | (rateIndex(s.sampleRate) << 2));
    p[3] = char(s.modeByte);

    char* t = p + 4 + sideInfoBytes(s.sampleRate, s.channels);
    std::memcpy(t, "Info", 4);
    put32(t + 4, 0x0F); // frames, bytes, TOC and quality present
    put32(t + 8, s.audioFrames);
    const quint32 totalBytes = s.audioBytes + quint32(size);
    put32(t + 12, totalBytes);
    for (int i = 0; i < 100; ++i)
        t[16 + i] = char(i * 256 / 100); // constant bitrate: a straight line
    put32(t + 116, quint32(qMax(0, 100 - 10 * 4 - s.quality)));

    char* x = t + 120; // LAME extension
    std::memcpy(x, "LAME3.100", 9);
    x[9] = char(0x01); // revision 0, constant bitrate
    x[10] = char(qBound(0, (s.lowpassHz + 50) / 100, 255));
    // 11..18: peak and replay gain, not measured
    x[19] = char(0); // encoding flags, ATH type
    x[20] = char(qMin(s.bitrateKbps, 255));
    const quint32 delayPadding =
        (quint32(qBound(0, s.encoderDelay, 4095)) << 12) | quint32(qBound(0, s.encoderPadding, 4095));
    x[21] = char(delayPadding >> 16);
    x[22] = char(delayPadding >> 8);
    x[23] = char(delayPadding);
    const int sourceRate = s.inputRate <= 32000 ? 0 : s.inputRate <= 44100 ? 1 : s.inputRate <= 48000 ? 2 : 3;
    x[24] = char(sourceRate << 6);
    // 25: MP3 gain, 26..27: preset and surround
    put32(x + 28, totalBytes);
    x[32] = char(s.musicCrc >> 8);
    x[33] = char(s.musicCrc);
    const quint16 tagCrc = crc16(p, x + 34 - p);
    x[34] = char(tagCrc >> 8);
    x[35] = char(tagCrc);
    return frame;
}

} // namespace tf::codec
