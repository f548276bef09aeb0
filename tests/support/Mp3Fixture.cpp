/*
 * Builds MP3 test fixtures by sending PCM through libmp3lame. sineMp3() computes a sine tone and
 * mp3FromSound() reads a sound file with libsndfile; both hand encode() a callback that fills one
 * chunk at a time. encode() sets up the encoder from an Mp3Encoding, encodes chunk by chunk,
 * flushes, and then patches the Info frame in. The write variants put the result into a file with
 * writeFile(). The smaller helpers hand-build padded frames, seeded noise and ID3v2 headers for
 * malformed inputs.
 */
#include "Mp3Fixture.h"

#include "TestFiles.h"

#include <QFile>

#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace tf::test {

namespace {

// Fills the buffer with up to its size / channels frames of interleaved PCM; the frames given.
using PcmSource = std::function<long(std::vector<short>&)>;

// 1152 samples make one MPEG-1 Layer III frame, so a chunk holds 64 frames' worth: 73728 PCM
// frames per read.
constexpr long kChunkFrames = 1152 * 64;

// Returns a null array on any failure: more than two channels, no encoder, refused settings, a
// read error or an encoder error. A source that gives 0 frames on its first call still yields a
// flushed stream.
QByteArray encode(int channels, int sampleRate, const Mp3Encoding& e, const PcmSource& read)
{
    if (channels < 1 || channels > 2)
        return {};
    lame_t lame = lame_init();
    if (!lame)
        return {};
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, e.outSampleRate);
    // One-channel input always forces mono; Auto with two channels leaves the choice of mode to
    // the encoder.
    if (e.mode == Mp3Encoding::Mode::Mono || channels == 1)
        lame_set_mode(lame, MONO);
    else if (e.mode == Mp3Encoding::Mode::JointStereo)
        lame_set_mode(lame, JOINT_STEREO);
    // A VBR quality wins over a bitrate; with neither set, the encoder picks its own CBR bitrate.
    if (e.vbrQuality >= 0) {
        lame_set_VBR(lame, vbr_default);
        lame_set_VBR_quality(lame, static_cast<float>(e.vbrQuality));
    } else if (e.bitrateKbps > 0) {
        lame_set_brate(lame, e.bitrateKbps);
    }
    if (e.algorithmQuality >= 0)
        lame_set_quality(lame, e.algorithmQuality);
    lame_set_bWriteVbrTag(lame, e.infoFrame ? 1 : 0);
    // No ID3 tag is written, so the stream starts with the Info frame or with audio.
    lame_set_write_id3tag_automatic(lame, 0);

    QByteArray mp3;
    bool ok = lame_init_params(lame) >= 0;
    std::vector<short> pcm(static_cast<size_t>(kChunkFrames * channels));
    // Room for what one chunk gives, resampled up to 48 kHz from as low as 8 kHz.
    std::vector<unsigned char> out(static_cast<size_t>(6 * 1.25 * kChunkFrames + 7200));
    while (ok) {
        const long frames = read(pcm);
        // A negative count is a read error and fails the whole encode; zero marks the end of
        // input.
        if (frames < 0)
            ok = false;
        if (frames <= 0)
            break;
        // Mono input passes the same buffer as both the left and the right channel, because
        // lame_encode_buffer takes the channels separately.
        const int n = channels == 2
                          ? lame_encode_buffer_interleaved(lame, pcm.data(), static_cast<int>(frames),
                                                           out.data(), static_cast<int>(out.size()))
                          : lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(frames),
                                               out.data(), static_cast<int>(out.size()));
        ok = n >= 0;
        if (ok)
            mp3.append(reinterpret_cast<const char*>(out.data()), n);
    }
    if (ok) {
        const int n = lame_encode_flush(lame, out.data(), static_cast<int>(out.size()));
        ok = n >= 0;
        if (ok)
            mp3.append(reinterpret_cast<const char*>(out.data()), n);
    }
    if (ok && e.infoFrame) {
        // The stream starts with a placeholder for the frame count; the encoder fills it in
        // only now that it knows the count. It leaves the frame out (0) where a frame of the
        // bitrate is too small to hold it, as at 32 kbit/s and 22.05 kHz.
        const size_t n = lame_get_lametag_frame(lame, out.data(), out.size());
        // The tag frame overwrites the first n bytes in place, so it must fit within what was
        // already encoded.
        ok = static_cast<qsizetype>(n) <= mp3.size();
        if (ok && n > 0)
            mp3.replace(0, static_cast<qsizetype>(n),
                        QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(n)));
    }
    lame_close(lame);
    return ok ? mp3 : QByteArray();
}

} // namespace

QByteArray sineMp3(const Tone& tone, const Mp3Encoding& encoding)
{
    // Truncated to whole frames: 0.5 s at 44100 Hz is 22050 frames.
    const long total = static_cast<long>(tone.seconds * tone.sampleRate);
    long done = 0;
    return encode(tone.channels, tone.sampleRate, encoding, [&](std::vector<short>& pcm) {
        // Never more than the buffer holds, and 0 once every frame has been given, which ends
        // encode().
        const long frames = std::min(total - done, static_cast<long>(pcm.size()) / tone.channels);
        for (long i = 0; i < frames; ++i) {
            // The values libsndfile stores for writeSineWav()'s floats.
            const float v = 0.5f * static_cast<float>(
                                       std::sin(2.0 * M_PI * tone.frequency * (done + i) / tone.sampleRate));
            // Rounds to the nearest 16-bit value; the peak of 0.5 gives 16383.5, which rounds to
            // 16384.
            const auto s = static_cast<short>(std::lrintf(v * 32767.0f));
            for (int c = 0; c < tone.channels; ++c)
                pcm[static_cast<size_t>(i * tone.channels + c)] = s;
        }
        done += frames;
        return frames;
    });
}

bool writeSineMp3(const QString& path, const Tone& tone, const Mp3Encoding& encoding)
{
    const QByteArray mp3 = sineMp3(tone, encoding);
    return !mp3.isNull() && writeFile(path, mp3);
}

QByteArray mp3FromSound(const QString& soundPath, const Mp3Encoding& encoding)
{
    SF_INFO info{};
    // encodeName gives the path in the file system's local encoding, which is what libsndfile
    // expects.
    SNDFILE* f = sf_open(QFile::encodeName(soundPath).constData(), SFM_READ, &info);
    if (!f)
        return {};
    const QByteArray mp3 = encode(info.channels, info.samplerate, encoding, [&](std::vector<short>& pcm) {
        // sf_readf_short counts frames, so the buffer's sample count is divided by channels; it
        // returns 0 at the end of the file.
        return static_cast<long>(
            sf_readf_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()) / info.channels));
    });
    sf_close(f);
    return mp3;
}

bool writeMp3FromSound(const QString& soundPath, const QString& mp3Path, const Mp3Encoding& encoding)
{
    const QByteArray mp3 = mp3FromSound(soundPath, encoding);
    return !mp3.isNull() && writeFile(mp3Path, mp3);
}

QByteArray mpegFrame(const QByteArray& header, int length)
{
    // Pads with zeros up to length: kHeader128k with kFrameBytes128k gives 4 header bytes and 413
    // zeros.
    return header + QByteArray(length - header.size(), '\0');
}

QByteArray noise(int size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = char(random() & 0xFF);
    return bytes;
}

QByteArray id3v2Header(int bodySize)
{
    // Writes "ID3", version 3.0 and no flags, then the size as synchsafe bytes of seven bits each,
    // high byte first: a bodySize of 1000 becomes 0, 0, 7, 104.
    return QByteArray("ID3\x03\x00\x00", 6) + char((bodySize >> 21) & 0x7F) + char((bodySize >> 14) & 0x7F) +
           char((bodySize >> 7) & 0x7F) + char(bodySize & 0x7F);
}

} // namespace tf::test
