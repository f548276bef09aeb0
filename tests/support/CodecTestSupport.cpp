/*
 * Helpers for codec tests, built on libsndfile and the project's MP3 encoder. readSound turns a
 * sound file into interleaved floats, writeSine makes one, and encodeFile runs one encode to its
 * end and returns its error text. endedResult unpacks the outcome carried by an ended() signal,
 * and pulseReachable asks pactl whether a sound server answers.
 */
#include "CodecTestSupport.h"

#include "Mp3EncoderToFile.h"
#include "codec/Mp3Encoder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <sndfile.h>

#include <cmath>

namespace tf::test {

Pcm readSound(const QString& path)
{
    Pcm pcm;
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    // If libsndfile cannot open the file, the Pcm comes back with ok false and every size zero.
    if (!f)
        return pcm;
    pcm.rate = info.samplerate;
    pcm.channels = info.channels;
    // Samples are interleaved, frames times channels: 2 s of stereo at 44100 Hz is 176400 floats.
    pcm.samples.resize(size_t(info.frames) * size_t(info.channels));
    pcm.frames = long(sf_readf_float(f, pcm.samples.data(), info.frames));
    sf_close(f);
    // ok holds only when every frame libsndfile announced was actually read.
    pcm.ok = pcm.frames == info.frames;
    return pcm;
}

bool writeSine(const QString& path, int format, int rate, int channels, double seconds, double freq)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // The frame count truncates seconds times rate: 0.5 s at 44100 Hz gives 22050. Every channel
    // gets the same sample at amplitude 0.5.
    const long frames = long(seconds * rate);
    std::vector<float> buf(size_t(frames) * size_t(channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buf[size_t(i * channels + c)] = 0.5f * float(std::sin(2.0 * M_PI * freq * double(i) / rate));
    const sf_count_t written = sf_writef_float(f, buf.data(), frames);
    sf_close(f);
    return written == frames;
}

QString encodeFile(const QString& wav, const QString& mp3, int bitrate, bool half)
{
    Mp3EncoderToFile enc;
    // A failed prepare returns its reason before anything is started.
    if (const auto prepared = enc.prepare(wav, mp3); !prepared)
        return prepared.reason();
    enc.setBitrate(bitrate);
    enc.setSampleRate(half ? codec::kHalfSampleRateHz : codec::kFullSampleRateHz);
    QSignalSpy ended(&enc, &codec::Mp3Encoder::ended);
    enc.start();
    // Waits up to 60 s for the first ended(). Its Result's reason is the returned text.
    if (!ended.wait(60000))
        return QStringLiteral("no end event");
    return endedResult(ended.at(0)).reason();
}

core::Result<> endedResult(const QList<QVariant>& args)
{
    return args.at(0).value<core::Result<>>();
}

bool pulseReachable()
{
    return runTool(QStringLiteral("pactl"), {QStringLiteral("info")}) == 0;
}

} // namespace tf::test
