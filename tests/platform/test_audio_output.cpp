/*
 * Tests both AudioOutput implementations. SilentAudioOutput keeps real-time pace without a device,
 * and PulseAudioOutput plays through a PulseAudio server. sine builds interleaved 16-bit PCM, and
 * playAll feeds it through write, drain and drained the way a player would. The device tests skip
 * themselves unless `pactl info` succeeds, and the last one records the default sink to check that
 * the tone was actually heard.
 */
#include "platform/PulseAudioOutput.h"
#include "platform/SilentAudioOutput.h"

#include "TestAudio.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <vector>

using namespace tf::platform;

namespace {

std::vector<qint16> sine(int rate, int channels, double seconds, double freq)
{
    // The frame count is truncated, for example 8000 × 0.6 gives 4800 frames.
    const int frames = int(rate * seconds);
    // Samples are interleaved, one for each channel per frame.
    std::vector<qint16> pcm(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * channels + c] = qint16(12000 * std::sin(2 * M_PI * freq * i / rate));
    return pcm;
}

// Pushes the whole buffer at the output's pace, drains the output and waits until it has played
// the last frame.
qint64 playAll(AudioOutput& out, const std::vector<qint16>& pcm)
{
    const char* data = reinterpret_cast<const char*>(pcm.data());
    // Two bytes per qint16 sample.
    const qint64 total = qint64(pcm.size()) * 2;
    qint64 pos = 0;
    QElapsedTimer t;
    t.start();
    // write may accept only part of the data, so the loop advances by what it returned. The 10 s
    // cap keeps a stalled output from hanging the test.
    while (pos < total && t.elapsed() < 10000) {
        pos += out.write(data + pos, total - pos);
        // qWait runs the event loop, which the output may need in order to make progress.
        QTest::qWait(10);
    }
    out.drain();
    while (!out.drained() && t.elapsed() < 10000)
        QTest::qWait(10);
    // The elapsed time includes the drain, so it reflects the whole playback.
    return t.elapsed();
}

bool pulseReachable()
{
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    // A missing pactl, a crash, a timeout or a non-zero exit all count as no server.
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestAudioOutput : public QObject
{
    Q_OBJECT
private slots:
    void silentOutputKeepsRealTimePace()
    {
        SilentAudioOutput out;
        QVERIFY(out.open(8000, 1).ok());
        const auto pcm = sine(8000, 1, 0.6, 440);
        const qint64 ms = playAll(out, pcm);
        // 4800 frames at 8000 Hz take 600 ms. The bounds allow 50 ms of timer slack below and
        // catch an output that does not keep pace above.
        QVERIFY2(ms >= 550 && ms < 1500, qPrintable(QString::number(ms)));
        // The tone is mono, so the sample count equals the frame count.
        QCOMPARE(out.playedFrames(), qint64(pcm.size()));
    }

    void silentOutputHoldsWhilePaused()
    {
        SilentAudioOutput out;
        QVERIFY(out.open(8000, 2).ok());
        const auto pcm = sine(8000, 2, 0.2, 440);
        // The whole 0.2 s (6400 bytes) fits at once and no write is partial.
        QCOMPARE(out.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size()) * 2),
                 qint64(pcm.size()) * 2);
        QTest::qWait(50);
        out.pause();
        const qint64 atPause = out.playedFrames();
        QTest::qWait(120);
        QCOMPARE(out.playedFrames(), atPause);
        out.resume();
        QTest::qWait(250);
        // 1600 stereo frames last 200 ms, and about 50 ms were played before the pause. The
        // remaining 150 ms finish well within the 250 ms wait.
        QCOMPARE(out.playedFrames(), qint64(pcm.size() / 2));
        out.stop();
        // After stop, the output takes no more data.
        QCOMPARE(out.bytesFree(), qint64(0));
    }

    void rejectsUnplayableFormats()
    {
        SilentAudioOutput silent;
        const tf::core::Result<> rejected = silent.open(44100, 6);
        QVERIFY(!rejected.ok());
        QVERIFY(!rejected.reason().isEmpty());
        PulseAudioOutput device;
        // A rate of 0 is refused before any device is opened.
        QVERIFY(!device.open(0, 2).ok());
    }

    // Pausing the device holds what has been played; resuming plays the rest.
    void devicePauseHoldsPosition()
    {
        if (!pulseReachable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        PulseAudioOutput out;
        QVERIFY(out.open(44100, 2).ok());
        const auto pcm = sine(44100, 2, 0.2, 440);
        const char* data = reinterpret_cast<const char*>(pcm.data());
        const qint64 total = qint64(pcm.size()) * 2;
        qint64 pos = 0;
        // Writes until about 45 ms (2000 frames at 44100 Hz) have played, so the pause comes
        // mid-stream.
        while (pos < total && out.playedFrames() < 2000) {
            pos += out.write(data + pos, total - pos);
            QTest::qWait(10);
        }
        out.pause();
        QTest::qWait(100);
        const qint64 held = out.playedFrames();
        QTest::qWait(300);
        // Allows less than 10 ms (441 frames) of movement once the pause has settled.
        QVERIFY(out.playedFrames() - held < 441);
        out.resume();
        QElapsedTimer t;
        t.start();
        while (pos < total && t.elapsed() < 5000) {
            pos += out.write(data + pos, total - pos);
            QTest::qWait(10);
        }
        out.drain();
        QTRY_VERIFY_WITH_TIMEOUT(out.drained(), 5000);
        QCOMPARE(out.playedFrames(), qint64(pcm.size() / 2));
        // Not silent means the output really played through the server and did not fall back to
        // counting.
        QVERIFY(!out.isSilent());
    }

    // A tone played through the default device arrives at the null sink's monitor.
    void toneReachesTheNullSink()
    {
        if (!pulseReachable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        tf::test::SinkRecorder rec;
        QVERIFY(rec.start());
        // Gives the recorder time to start, so the tone's beginning is not missed.
        QTest::qWait(300);

        PulseAudioOutput out;
        QVERIFY(out.open(44100, 2).ok());
        QVERIFY(!out.isSilent());
        const auto pcm = sine(44100, 2, 1.0, 1000);
        const qint64 ms = playAll(out, pcm);
        QCOMPARE(out.playedFrames(), qint64(pcm.size() / 2));
        // The tone lasts 1000 ms. 800 ms is the floor for a playback that really waited for the
        // device.
        QVERIFY2(ms >= 800, qPrintable(QString::number(ms)));
        QTest::qWait(300);
        const std::vector<float> loud = rec.stop();
        // Needs at least the 30000 samples that toneShare examines below.
        QVERIFY2(loud.size() > 30000, qPrintable(QString::number(loud.size())));
        // Other tests may play into the same sink meanwhile: the tone need only dominate.
        const double share = tf::test::toneShare(loud.data(), 30000, 1000, 44100);
        QVERIFY2(share > 0.3, qPrintable(QString::number(share)));
    }
};

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "test_audio_output.moc"
