/*
 * Builds and measures sound for tests. Tones are written as WAV files through libsndfile, and a
 * signal's pitch or purity is measured from its samples. SinkRecorder captures what plays into the
 * null sink by running parec into a file in its own temporary folder; start must come before stop,
 * which reads that file back. writeMisnamedMp3Files combines ffmpeg runs, writeSineWav and the MP3
 * fixture's frame helpers into a set of .mp3-named files that hold other data.
 */
#include "TestAudio.h"
#include "Mp3Fixture.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace tf::test {

bool writeSineWav(const QString& path, int sampleRate, int channels, double seconds, double frequency,
                  int subtype)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    // A subtype of 0 falls back to 16-bit PCM; any other value is OR-ed into the WAV major format,
    // e.g. SF_FORMAT_FLOAT for float samples.
    info.format = SF_FORMAT_WAV | (subtype ? subtype : SF_FORMAT_PCM_16);
    const QByteArray name = QFile::encodeName(path);
    SNDFILE* f = sf_open(name.constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // Frames are truncated toward zero: 1.5 s at 44100 Hz gives 66150 frames, while a length under
    // one sample period gives 0 frames and a file with no audio.
    const long frames = static_cast<long>(seconds * sampleRate);
    std::vector<float> buf(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (long i = 0; i < frames; ++i) {
        // Amplitude 0.5 keeps samples well inside [-1, 1], and every channel gets the same value,
        // so all channels carry one identical tone.
        const float v = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c)
            buf[static_cast<size_t>(i * channels + c)] = v;
    }
    const sf_count_t written = sf_writef_float(f, buf.data(), frames);
    sf_close(f);
    // A short write counts as failure; the file is closed in either case.
    return written == frames;
}

QString sharedTestData()
{
    const QString dir = qEnvironmentVariable("TUNEFOLD_TESTDATA");
    // Empty when the variable is unset, empty, or names a missing folder, so callers can skip on
    // isEmpty().
    return !dir.isEmpty() && QDir(dir).exists() ? dir : QString();
}

double estimateFrequency(const float* interleaved, long frames, int channels, int sampleRate)
{
    long crossings = 0;
    // Only upward crossings of the first channel are counted, one per period. For 44100 frames of
    // a 440 Hz tone at 44100 Hz this gives about 440 crossings, and 440 × 44100 / 44100 = 440 Hz.
    for (long i = 1; i < frames; ++i) {
        const float a = interleaved[(i - 1) * channels];
        const float b = interleaved[i * channels];
        if (a <= 0.0f && b > 0.0f)
            ++crossings;
    }
    return frames > 0 ? crossings * static_cast<double>(sampleRate) / static_cast<double>(frames) : 0.0;
}

double toneShare(const float* samples, long n, double frequency, int sampleRate)
{
    // Goertzel recurrence: s1 and s2 hold the last two filter states, and the frequency need not
    // fall on a DFT bin.
    const double coeff = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double s1 = 0, s2 = 0, energy = 0;
    for (long i = 0; i < n; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += double(samples[i]) * samples[i];
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // For a tone of amplitude A filling all n samples, power is about (A·n/2)² and energy A²·n/2,
    // so the ratio comes to about 1. Zero when n or the energy is zero.
    return energy > 0 && n > 0 ? 2.0 * power / (double(n) * energy) : 0.0;
}

bool SinkRecorder::start()
{
    // The raw stream goes to a file in the recorder's temporary folder, where stop reads it back.
    rec_.setStandardOutputFile(dir_.filePath(QStringLiteral("monitor.raw")));
    // This format is the one stop decodes: signed 16-bit little-endian, one channel, 44100 Hz.
    rec_.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("tunefold_null.monitor"),
                                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                                         QStringLiteral("--channels=1"), QStringLiteral("--raw")});
    // Only the start is checked, not whether parec goes on recording.
    return rec_.waitForStarted();
}

std::vector<MisnamedFile> writeMisnamedMp3Files(const QString& dir, QString* error)
{
    // Each call makes one second of a 440 Hz sine through lavfi, encodes it as AAC and forces the
    // container with -f, whatever the .mp3 name suggests. On failure it records the path in *error
    // and yields an empty path.
    const auto ffmpeg = [&](const QString& container, const QString& name) {
        const QString path = QDir(dir).filePath(name);
        const bool ok = toolSucceeds(QStringLiteral("ffmpeg"),
                                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                      QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:a"),
                                      QStringLiteral("aac"), QStringLiteral("-f"), container, path});
        if (!ok)
            *error = QStringLiteral("ffmpeg could not write %1").arg(path);
        return ok ? path : QString();
    };
    // A failed open or a short write records the path in *error and yields an empty path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return QString();
        }
        return path;
    };

    std::vector<MisnamedFile> files;
    const QString adts = ffmpeg(QStringLiteral("adts"), QStringLiteral("adts aac.mp3"));
    const QString mp4 = ffmpeg(QStringLiteral("mp4"), QStringLiteral("phone recording.mp3"));
    const QString wav = QDir(dir).filePath(QStringLiteral("wave 'file'.mp3"));
    // Any ffmpeg failure abandons the whole set; *error already names the file.
    if (adts.isEmpty() || mp4.isEmpty())
        return {};
    // writeSineWav sets no message of its own, so the reason is written here.
    if (!writeSineWav(wav, 44100, 2, 1.0)) {
        *error = QStringLiteral("cannot write %1").arg(wav);
        return {};
    }

    const QByteArray frame = mpegFrame(kHeader128k, kFrameBytes128k);
    QByteArray chancePair = noise(64 * 1024, 24);
    // Headers are copied at 3000 and at 3000 plus one frame length, so a scanner that looks for
    // the next header where the first frame would end finds a match by chance.
    chancePair.replace(3000, kHeader128k.size(), kHeader128k);
    chancePair.replace(3000 + kFrameBytes128k, kHeader128k.size(), kHeader128k);
    const QString chance = write(QStringLiteral("random with a chance frame pair.mp3"), chancePair);
    // One MPEG frame put in front of the bytes of the ADTS file made above.
    const QString loneFrame = write(QStringLiteral("lone frame then aac.mp3"), frame + fileContents(adts));
    if (chance.isEmpty() || loneFrame.isEmpty())
        return {};

    // Entries are pushed only once every file exists, so the result is either complete or empty.
    files.push_back({QStringLiteral("AAC in ADTS"), adts});
    files.push_back({QStringLiteral("AAC in MP4"), mp4});
    files.push_back({QStringLiteral("WAV"), wav});
    files.push_back({QStringLiteral("random data, chance frame pair"), chance});
    files.push_back({QStringLiteral("lone frame, then AAC"), loneFrame});
    return files;
}

std::vector<float> SinkRecorder::stop()
{
    // terminate asks parec to end, and the wait is capped at 3 s.
    rec_.terminate();
    rec_.waitForFinished(3000);
    QFile f(dir_.filePath(QStringLiteral("monitor.raw")));
    std::vector<float> loud;
    if (!f.open(QIODevice::ReadOnly))
        return loud;
    const QByteArray bytes = f.readAll();
    const auto* s = reinterpret_cast<const qint16*>(bytes.constData());
    // Samples of magnitude 200 or less are dropped only until the first louder one; from then on
    // every sample is kept, silence included, scaled by 1/32768 into [-1, 1).
    for (long i = 0; i < long(bytes.size() / 2); ++i)
        if (std::abs(s[i]) > 200 || !loud.empty())
            loud.push_back(s[i] / 32768.f);
    return loud;
}

} // namespace tf::test
