#pragma once

#include <QByteArray>
#include <QString>

namespace tf::test {

// A sine tone, as the source of an MP3 fixture. Each channel carries the same signal at half
// of full scale, as writeSineWav() writes it.
struct Tone
{
    double seconds = 1.0;
    int sampleRate = 44100;
    int channels = 1;
    double frequency = 440.0;
};

// How an MP3 fixture is encoded with libmp3lame. The defaults are the encoder's own, as its
// command line applies them: CBR at the bitrate it picks for the sample rate and channels
// (128 kbit/s for 44.1 kHz stereo), joint stereo for two channels, and an Info frame first.
struct Mp3Encoding
{
    enum class Mode
    {
        Auto,
        Mono,
        JointStereo
    };

    int bitrateKbps = 0;       // CBR at this bitrate; 0: the encoder picks it
    int vbrQuality = -1;       // 0 (best) to 9: VBR at this quality instead of CBR
    int outSampleRate = 0;     // resampled to this rate; 0: the source's rate
    Mode mode = Mode::Auto;    // Mono mixes two channels down
    bool infoFrame = true;     // an Info (CBR) or Xing (VBR) frame with the frame count first
    int algorithmQuality = -1; // 0 (best, slowest) to 9 (fastest); -1: the encoder's default

    Mp3Encoding& cbr(int kbps)
    {
        bitrateKbps = kbps;
        return *this;
    }
    Mp3Encoding& vbr(int quality)
    {
        vbrQuality = quality;
        return *this;
    }
    Mp3Encoding& resampledTo(int rate)
    {
        outSampleRate = rate;
        return *this;
    }
    Mp3Encoding& in(Mode m)
    {
        mode = m;
        return *this;
    }
    Mp3Encoding& withoutInfoFrame()
    {
        infoFrame = false;
        return *this;
    }
    Mp3Encoding& fastest()
    {
        algorithmQuality = 9;
        return *this;
    }
};

// The tone encoded as an MP3 stream (no tags); null when the encoder refused the settings.
QByteArray sineMp3(const Tone& tone = {}, const Mp3Encoding& encoding = {});

// sineMp3() written as the whole content of a file. False when encoding or writing failed.
bool writeSineMp3(const QString& path, const Tone& tone = {}, const Mp3Encoding& encoding = {});

// The sound of a WAV file (any libsndfile format, one or two channels) encoded as an MP3
// stream; null when it cannot be read or encoded.
QByteArray mp3FromSound(const QString& soundPath, const Mp3Encoding& encoding = {});

// mp3FromSound() written as the whole content of mp3Path.
bool writeMp3FromSound(const QString& soundPath, const QString& mp3Path, const Mp3Encoding& encoding = {});

// Hand-built MPEG audio, for files that are broken or only look like MPEG audio.

// The header of an MPEG-1 Layer III frame: 44.1 kHz, 128 kbit/s, joint stereo. Such a frame
// is kFrameBytes128k long.
inline const QByteArray kHeader128k("\xFF\xFB\x90\x64", 4);
constexpr int kFrameBytes128k = 417;

// A frame of 'length' bytes: the header, then zeros.
QByteArray mpegFrame(const QByteArray& header, int length);

// Bytes from a seeded generator, the same for the same seed: data in which frame headers
// stand only by chance.
QByteArray noise(int size, unsigned seed);

// The header of an ID3v2.3 tag whose body (frames and padding) is bodySize bytes long.
QByteArray id3v2Header(int bodySize);

} // namespace tf::test
