// WAV playback end to end: the transport, the wave-audio device and the real audio output,
// with what reaches the null sink recorded from its monitor.
#include "CodecTestSupport.h"
#include "EngineRig.h"
#include "PrivateSoundServer.h"
#include "TestAudio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <cmath>

using namespace tf;
using namespace tf::engine;

namespace {

constexpr int kMonitorRate = 44100; // the rate SinkRecorder records at
constexpr double kToneHz = 660.0;   // no other test plays it
constexpr double kSeconds = 1.5;
// Blocks of 50 ms hold a whole number of periods of the tone and of the other tests' tones
// (440 Hz, 1000 Hz), so a tone someone else plays meanwhile does not leak into the measure.
constexpr long kBlock = kMonitorRate / 20;

// A tone of kToneHz with its own amplitude on each channel.
bool writeTone(const QString& path, int format, int rate, const QList<double>& amplitudes)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = int(amplitudes.size());
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const long frames = long(kSeconds * rate);
    std::vector<double> samples(size_t(frames) * size_t(info.channels));
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < info.channels; ++c)
            samples[size_t(i * info.channels + c)] =
                amplitudes.at(c) * std::sin(2.0 * M_PI * kToneHz * double(i) / rate);
    const sf_count_t written = sf_writef_double(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

// Amplitude of the kToneHz component of a block (Goertzel).
double toneAmplitude(const float* samples, long n)
{
    const double coeff = 2.0 * std::cos(2.0 * M_PI * kToneHz / kMonitorRate);
    double s1 = 0, s2 = 0;
    for (long i = 0; i < n; ++i) {
        const double s0 = samples[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / double(n);
}

struct Heard
{
    double seconds = 0; // how long the tone sounded
    double level = 0;   // its amplitude, the median over the blocks where it sounded
};

// The tone in a recording: blocks whose tone is louder than `floor` count as heard.
Heard measure(const std::vector<float>& recording, double floor)
{
    std::vector<double> levels;
    for (size_t at = 0; at + size_t(kBlock) <= recording.size(); at += size_t(kBlock)) {
        const double a = toneAmplitude(recording.data() + at, kBlock);
        if (a > floor)
            levels.push_back(a);
    }
    Heard heard;
    heard.seconds = double(levels.size()) * kBlock / kMonitorRate;
    if (!levels.empty()) {
        std::nth_element(levels.begin(), levels.begin() + long(levels.size() / 2), levels.end());
        heard.level = levels[levels.size() / 2];
    }
    return heard;
}

// Bursts of kToneHz, kBurstSeconds each, beginning every kBurstSpacing seconds; the last one
// ends on the file's last sample.
constexpr double kBurstSeconds = 0.05; // 33 periods of the tone
constexpr double kBurstSpacing = 0.5;
constexpr int kBursts = 3;

bool writeBursts(const QString& path)
{
    SF_INFO info{};
    info.samplerate = kMonitorRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const long burst = long(std::lround(kBurstSeconds * kMonitorRate));
    const long spacing = long(std::lround(kBurstSpacing * kMonitorRate));
    const long frames = (kBursts - 1) * spacing + burst;
    std::vector<double> samples(size_t(frames) * 2);
    for (long i = 0; i < frames; ++i)
        if (i % spacing < burst)
            samples[size_t(2 * i)] = samples[size_t(2 * i + 1)] =
                0.5 * std::sin(2.0 * M_PI * kToneHz * double(i % spacing) / kMonitorRate);
    const sf_count_t written = sf_writef_double(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

struct Burst
{
    double start = 0;   // seconds into the recording
    double seconds = 0; // how long it sounded
};

// The bursts of kToneHz in a recording, measured in steps of 5 ms.
std::vector<Burst> bursts(const std::vector<float>& recording)
{
    constexpr long kStep = kMonitorRate / 200;
    std::vector<Burst> found;
    bool sounding = false;
    for (size_t at = 0; at + size_t(kStep) <= recording.size(); at += size_t(kStep)) {
        const bool loud = toneAmplitude(recording.data() + at, kStep) > 0.15;
        if (loud && !sounding)
            found.push_back({double(at) / kMonitorRate, 0});
        if (loud)
            found.back().seconds = double(at + size_t(kStep)) / kMonitorRate - found.back().start;
        sounding = loud;
    }
    return found;
}

// Plays path through the rig's engine, its texts in the C locale.
void play(test::AudibleEngineRig& r, const QString& path)
{
    r.add(path, false);
    r.transport.setLocale(QLocale::c());
    r.engine.play();
}

} // namespace

class TestWavePlayback : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!test::pulseReachable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
    }

    // Every sample format and channel count of a WAV file is heard at the level it holds, for
    // as long as the display runs: float files are not silence, more than two channels are
    // mixed down to stereo (5.1 with the centre and surrounds at 1/sqrt(2) and no LFE, other
    // layouts averaged, each normalised), and nothing clips. The sink's monitor is mono, the
    // mean of left and right.
    void everyWavFormatIsHeardAsLongAsShown_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QList<double>>("amplitudes");
        QTest::addColumn<double>("level");
        const double fiveOneCentre = 0.5 * M_SQRT1_2 / (1.0 + 2.0 * M_SQRT1_2);
        QTest::newRow("32-bit float stereo")
            << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 44100 << QList<double>{0.5, 0.5} << 0.5;
        QTest::newRow("64-bit float mono")
            << (SF_FORMAT_WAV | SF_FORMAT_DOUBLE) << 48000 << QList<double>{0.5} << 0.5;
        QTest::newRow("16-bit 6 channels")
            << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << QList<double>(6, 0.5) << 0.5;
        QTest::newRow("float 5.1, centre and LFE only")
            << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << 44100 << QList<double>{0, 0, 0.5, 0.5, 0, 0}
            << fiveOneCentre;
        QTest::newRow("24-bit 3 channels, one sounding")
            << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 44100 << QList<double>{0, 0, 0.6} << 0.2;
        QTest::newRow("8-bit mono") << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 22050 << QList<double>{0.5}
                                    << 0.5;
        QTest::newRow("24-bit stereo")
            << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 44100 << QList<double>{0.5, 0.5} << 0.5;
        QTest::newRow("32-bit integer stereo")
            << (SF_FORMAT_WAV | SF_FORMAT_PCM_32) << 44100 << QList<double>{0.5, 0.5} << 0.5;
    }
    void everyWavFormatIsHeardAsLongAsShown()
    {
        QFETCH(int, format);
        QFETCH(int, rate);
        QFETCH(QList<double>, amplitudes);
        QFETCH(double, level);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeTone(path, format, rate, amplitudes));

        test::SinkRecorder recorder;
        QVERIFY(recorder.start());
        QTest::qWait(300);
        test::AudibleEngineRig r;
        QElapsedTimer shown;
        shown.start();
        play(r, path);
        QVERIFY(r.device.isPlaying());
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 1.5 Sekunden"));
        QCOMPARE(r.controls.positionMax(), 1);
        QVERIFY(r.controls.positionBarVisible());
        QTRY_COMPARE_WITH_TIMEOUT(r.controls.statusText(), QStringLiteral("1 / 1 seconds"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(!r.transport.waveTimerActive(), 3000);
        const double shownSeconds = double(shown.elapsed()) / 1000.0;
        QVERIFY(!r.controls.positionBarVisible());
        // The output starts sounding a little after Play and so ends a little after the display.
        QTRY_VERIFY_WITH_TIMEOUT(!r.device.isPlaying(), 3000);
        QTest::qWait(300);
        r.engine.stop();
        const std::vector<float> recording = recorder.stop();

        const Heard heard = measure(recording, level / 3);
        const QString what = QStringLiteral("level %1 (wanted %2), heard %3 s, shown %4 s")
                                 .arg(heard.level)
                                 .arg(level)
                                 .arg(heard.seconds)
                                 .arg(shownSeconds);
        qInfo().noquote() << what;
        QVERIFY2(std::abs(heard.level - level) < 0.1 * level, qPrintable(what));
        // Counted in 50 ms blocks; the sink's start swallows about a tenth of a second.
        QVERIFY2(std::abs(heard.seconds - kSeconds) <= 0.2, qPrintable(what));
        QVERIFY2(shownSeconds >= kSeconds && shownSeconds < kSeconds + 0.5, qPrintable(what));
    }

    // Bursts at 0, 0.5 and 1.0 s are each heard once, whole, and 0.5 s apart, the last one to
    // the file's last sample; a pause between two of them moves the next by the pause and
    // neither drops nor repeats sound. Heard on a server of the test's own whose sink records
    // every sample: the null sink's monitor drops the start of each sound that wakes the sink
    // and records nothing while the stream is paused.
    void burstsAreHeardWholeAndInTime_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("straight through") << 0;
        QTest::newRow("paused 400 ms between the first two") << 400;
    }
    void burstsAreHeardWholeAndInTime()
    {
        QFETCH(int, pauseMs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bursts.wav"));
        QVERIFY(writeBursts(path));

        test::PrivateSoundServer server;
        QVERIFY(server.start());
        QVERIFY(server.startRecording());
        test::AudibleEngineRig r;
        play(r, path);
        QVERIFY(r.device.isPlaying());
        if (pauseMs > 0) {
            QTest::qWait(250);
            r.engine.pause();
            QTest::qWait(pauseMs);
            r.engine.pause();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!r.device.isPlaying(), 5000);
        QTest::qWait(300);
        r.engine.stop();

        const std::vector<Burst> heard = bursts(server.stopRecording());
        QString what;
        for (const Burst& b : heard)
            what += QStringLiteral("%1 s for %2 s; ").arg(b.start).arg(b.seconds);
        qInfo().noquote() << what;
        QVERIFY2(heard.size() == size_t(kBursts), qPrintable(what));
        for (const Burst& b : heard)
            QVERIFY2(std::abs(b.seconds - kBurstSeconds) <= 0.011, qPrintable(what));
        const double firstGap = heard[1].start - heard[0].start - kBurstSpacing;
        QVERIFY2(std::abs(firstGap - pauseMs / 1000.0) <= (pauseMs ? 0.06 : 0.011), qPrintable(what));
        QVERIFY2(std::abs(heard[2].start - heard[1].start - kBurstSpacing) <= 0.011, qPrintable(what));
    }

    // A WAV file the device cannot open (a codec no reader knows, no channels, a cut header,
    // not a WAV at all) ends Play silently: nothing shown, nothing heard, the device closed,
    // and the next Stop ends the playback.
    void wavTheDeviceCannotOpenShowsNothing()
    {
        QTemporaryDir dir;
        const QString valid = dir.filePath(QStringLiteral("valid.wav"));
        QVERIFY(writeTone(valid, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {0.5, 0.5}));
        QFile source(valid);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray tone = source.readAll();
        QVERIFY(tone.mid(12, 4) == "fmt ");
        const auto patched = [&](int offset, quint16 value) {
            QByteArray bytes = tone;
            bytes[offset] = char(value & 0xff);
            bytes[offset + 1] = char(value >> 8);
            return bytes;
        };
        const QList<QByteArray> damaged = {patched(20, 0x1234), patched(22, 0), tone.left(30),
                                           QByteArray("RIFF\x10\0\0\0WAVEjunk", 16)};

        test::SinkRecorder recorder;
        QVERIFY(recorder.start());
        test::AudibleEngineRig r;
        for (const QByteArray& bytes : damaged) {
            const QString path = dir.filePath(QStringLiteral("damaged.wav"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            play(r, path);
            QVERIFY(!r.device.isOpen());
            QCOMPARE(r.engine.state().playback.playing, state::Playing::WavOnWaveDevice);
            QVERIFY(!r.transport.waveTimerActive());
            QVERIFY(!r.controls.positionBarVisible());
            QCOMPARE(r.controls.statusText(), QString());
            r.engine.stop();
            QCOMPARE(r.engine.state().playback.playing, state::Playing::Nothing);
        }
        QTest::qWait(300);
        QCOMPARE(measure(recorder.stop(), 0.01).seconds, 0.0);
    }
};

QTEST_GUILESS_MAIN(TestWavePlayback)
#include "test_wave_playback.moc"
