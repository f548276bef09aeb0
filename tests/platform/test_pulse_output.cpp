// The libpulse output on a sound server of the test's own: every sample written is heard, and
// when the server goes away the output falls silent at the same pace until the server is back.
#include "platform/PulseAudioOutput.h"

#include "PrivateSoundServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tf::platform;
using tf::test::PrivateSoundServer;

namespace {

constexpr int kRate = PrivateSoundServer::kRate;

// A 1 kHz sine at a steady level, so that the first and the last loud sample mark its ends.
std::vector<qint16> tone(double seconds, int channels)
{
    const int frames = int(std::lround(kRate * seconds));
    std::vector<qint16> pcm(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * size_t(channels) + size_t(c)] =
                qint16(12000 * std::sin(2 * M_PI * 1000 * (i + 0.25 * kRate / 1000) / kRate));
    return pcm;
}

// Writes pcm from byte `from` on as the output takes it, every 10 ms, until all of it is written
// or ms have passed; where it got to.
qint64 feed(AudioOutput& out, const std::vector<qint16>& pcm, qint64 from, int ms)
{
    const char* data = reinterpret_cast<const char*>(pcm.data());
    const qint64 total = qint64(pcm.size()) * 2;
    QElapsedTimer t;
    t.start();
    while (from < total && t.elapsed() < ms) {
        from += out.write(data + from, total - from);
        QTest::qWait(10);
    }
    return from;
}

} // namespace

class TestPulseOutput : public QObject
{
    Q_OBJECT

    PrivateSoundServer server_;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("pulseaudio is not installed");
        QVERIFY(server_.start());
    }

    // From the first sample to the last, also for a sound shorter than the output's buffer,
    // which never fills it: the playback counts as drained only once all of it was heard.
    void everySampleIsHeard_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("channels");
        QTest::newRow("0.1 s mono, less than the buffer") << 0.1 << 1;
        QTest::newRow("0.7 s stereo") << 0.7 << 2;
    }
    void everySampleIsHeard()
    {
        QFETCH(double, seconds);
        QFETCH(int, channels);
        QVERIFY(server_.startRecording());
        QTest::qWait(100);
        PulseAudioOutput out;
        QVERIFY(out.open(kRate, channels).ok());
        QVERIFY(!out.isSilent());
        const auto pcm = tone(seconds, channels);
        const qint64 frames = qint64(pcm.size()) / channels;
        QCOMPARE(feed(out, pcm, 0, 5000), qint64(pcm.size()) * 2);
        out.drain();
        QTRY_VERIFY_WITH_TIMEOUT(out.drained(), 5000);
        QCOMPARE(out.playedFrames(), frames);
        QTest::qWait(200);
        const std::vector<float> heard = server_.stopRecording();

        const auto isLoud = [](float sample) { return std::abs(sample) > 0.1f; };
        const auto first = std::find_if(heard.begin(), heard.end(), isLoud);
        const auto last = std::find_if(heard.rbegin(), heard.rend(), isLoud).base();
        const long span = first < last ? long(last - first) : 0;
        const QString what = QStringLiteral("heard %1 of %2 frames").arg(span).arg(frames);
        QVERIFY2(std::abs(span - frames) <= 2, qPrintable(what));
    }

    // The server killed during a playback: the output falls silent and counts on at the same
    // pace, a playback begun while no server answers is silent from the start, and once the
    // server is back the next one sounds again. Nothing waits for the missing server.
    void serverLossFallsSilentAtTheSamePace()
    {
        PulseAudioOutput out;
        QVERIFY(out.open(kRate, 2).ok());
        QVERIFY(!out.isSilent());
        const auto pcm = tone(4.0, 2);
        qint64 at = feed(out, pcm, 0, 500);
        const qint64 beforeLoss = out.playedFrames();
        QVERIFY(beforeLoss > 0);

        server_.kill();
        QElapsedTimer sinceLoss;
        sinceLoss.start();
        at = feed(out, pcm, at, 1000);
        QVERIFY(out.isSilent());
        const qint64 counted = out.playedFrames() - beforeLoss;
        const qint64 expected = sinceLoss.elapsed() * kRate / 1000;
        const QString what = QStringLiteral("counted %1 frames, %2 expected").arg(counted).arg(expected);
        QVERIFY2(std::abs(counted - expected) < kRate * 15 / 100, qPrintable(what));
        QVERIFY(at < qint64(pcm.size()) * 2);

        QElapsedTimer opening;
        opening.start();
        PulseAudioOutput alone;
        QVERIFY(alone.open(kRate, 1).ok());
        QVERIFY(alone.isSilent());
        QVERIFY2(opening.elapsed() < 1000, qPrintable(QString::number(opening.elapsed())));
        const auto shortTone = tone(0.3, 1);
        QCOMPARE(feed(alone, shortTone, 0, 2000), qint64(shortTone.size()) * 2);

        QVERIFY(server_.start());
        PulseAudioOutput again;
        QVERIFY(again.open(kRate, 1).ok());
        QVERIFY(!again.isSilent());
        QCOMPARE(feed(again, shortTone, 0, 2000), qint64(shortTone.size()) * 2);
        again.drain();
        QTRY_VERIFY_WITH_TIMEOUT(again.drained(), 3000);
        QVERIFY(!again.isSilent());
        QCOMPARE(again.playedFrames(), qint64(shortTone.size()));
    }
};

QTEST_GUILESS_MAIN(TestPulseOutput)
#include "test_pulse_output.moc"
