#include "CodecTestSupport.h"
#include "TestAudio.h"

#include "codec/WaveAudioDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf::codec;
using namespace tf::test;

class TestWaveDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString twoSeconds_; // 2.0 s, 22050 Hz mono
    QString halfSecond_; // 0.5 s, 44100 Hz stereo, name with spaces

private slots:
    void initTestCase()
    {
        twoSeconds_ = dir_.filePath(QStringLiteral("two.wav"));
        halfSecond_ = dir_.filePath(QStringLiteral("half a second.wav"));
        QVERIFY(writeSine(twoSeconds_, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2.0, 440));
        QVERIFY(writeSine(halfSecond_, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 0.5, 440));
    }

    // Every name opens and plays, the named file and no other: names with quotes, words a
    // command would take, blanks, control characters and non-ASCII letters, and files named
    // like the words before a quote (a decoy of another length) beside them.
    void everyNameOpensOnlyItsFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("decoy");
        const auto row = [](const char* name, const char* decoy = "") {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(decoy);
        };
        row("it's \"quoted\".wav", "it's ");
        row("x\" notify.wav", "x");
        row("a\" Type Waveaudio alias wav.wav", "a");
        row("b\" alias other wait.wav", "b");
        row("c\"\" Type Waveaudio alias wav.wav", "c");
        row("\".wav");
        row("\"\"\".wav");
        row("tail\"");
        row("two\nlines.wav");
        row("tab\there.wav");
        row("a b  c.wav");
        row("Grüße ♪ – ½.wav");
        row("what?.wav");
        row("*star.wav");
        row(".hidden.wav");
        row("back\\slash\\.wav");
        row("$(x) `y` ;&|.wav");
        row("-dash.wav");
    }
    void everyNameOpensOnlyItsFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, decoy);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(writeSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.7, 440));
        if (!decoy.isEmpty())
            QVERIFY(writeSine(dir.filePath(decoy), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.3, 440));
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        const tf::core::Result<> opened = device.open(path);
        QVERIFY2(opened.ok(), qPrintable(opened.reason()));
        QVERIFY(device.isOpen());
        QCOMPARE(device.lengthMs().value_or(-1), qint64(700));
        device.play();
        QVERIFY(device.isPlaying());
        device.stop();
        device.close();
        QVERIFY(!device.isOpen());
    }

    // The length of the open file, none while nothing is open; opening another file closes the
    // one open, and a failed open leaves nothing open.
    void lengthOfTheOpenFile()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        QVERIFY(!device.lengthMs());

        QVERIFY(device.open(twoSeconds_).ok());
        QCOMPARE(device.lengthMs().value_or(-1), qint64(2000));
        QVERIFY(device.open(halfSecond_).ok());
        QCOMPARE(device.lengthMs().value_or(-1), qint64(500));
        device.close();
        QVERIFY(!device.isOpen());
        QVERIFY(!device.lengthMs());
        device.close(); // nothing open: nothing happens

        QVERIFY(device.open(twoSeconds_).ok());
        device.play();
        QVERIFY(!device.open(dir_.filePath(QStringLiteral("missing.wav"))).ok());
        QVERIFY(!device.isOpen() && !device.isPlaying());
        QVERIFY(!device.lengthMs());
    }

    // Play from the current position, pause holds it, play resumes, stop returns stopped.
    void playPauseStopClose()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        QVERIFY(device.open(twoSeconds_).ok());
        QVERIFY(device.isOpen());
        QCOMPARE(device.positionFrames(), qint64(0));
        device.play();
        QVERIFY(device.isPlaying());
        QTest::qWait(400);
        device.pause();
        QTest::qWait(100);
        const qint64 paused = device.positionFrames();
        QVERIFY2(paused > 22050 / 5 && paused < 22050, qPrintable(QString::number(paused)));
        QTest::qWait(300);
        QCOMPARE(device.positionFrames(), paused);
        QVERIFY(!device.isPlaying());
        device.pause(); // paused already: stays paused
        QVERIFY(!device.isPlaying());

        device.play();
        QTest::qWait(300);
        QVERIFY(device.positionFrames() > paused);
        device.stop();
        QVERIFY(!device.isPlaying());
        const qint64 stopped = device.positionFrames();
        QTest::qWait(200);
        QCOMPARE(device.positionFrames(), stopped);

        // Play after stop goes on from there and plays to the end; the file stays open.
        device.play();
        QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(), 5000);
        QCOMPARE(device.positionFrames(), qint64(2 * 22050));
        QVERIFY(device.isOpen());
        device.close();
        QVERIFY(!device.isOpen());
    }

    // With nothing open, play, pause, stop and close do nothing.
    void nothingOpenNothingPlays()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        device.play();
        device.pause();
        device.play();
        QVERIFY(!device.isPlaying());
        device.stop();
        device.close();
        QVERIFY(!device.isOpen());
        QCOMPARE(device.positionFrames(), qint64(0));
    }

    // What names no file cannot be opened: missing, empty, a folder, a name holding code 0.
    void refusesWhatIsNoFile()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        for (const QString& path : {dir_.filePath(QStringLiteral("missing.wav")), QString(), dir_.path(),
                                    twoSeconds_ + QChar(0) + QStringLiteral("x")}) {
            const tf::core::Result<> opened = device.open(path);
            QVERIFY2(!opened.ok(), qPrintable(path));
            QVERIFY(!opened.reason().isEmpty());
            QVERIFY(!device.isOpen());
        }
    }

    // Files that are not playable WAV audio cannot be opened: not audio, empty, another
    // container, and WAV files whose header is damaged (a codec no reader knows, no channels,
    // no sample rate, cut inside the format chunk).
    void refusesFilesThatAreNotWaveAudio()
    {
        QTemporaryDir dir;
        const QString aiff = dir.filePath(QStringLiteral("tone.wav.aiff"));
        QVERIFY(writeSine(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 8000, 1, 0.1, 440));
        const QString valid = dir.filePath(QStringLiteral("valid.wav"));
        QVERIFY(writeSine(valid, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.1, 440));
        QFile source(valid);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray tone = source.readAll();
        QCOMPARE(tone.mid(12, 4), QByteArray("fmt "));
        const auto patched = [&](int offset, QByteArray value) {
            return QByteArray(tone).replace(offset, value.size(), value);
        };
        const QList<QByteArray> contents = {
            "RIFF but not really\n",
            QByteArray(),
            patched(20, QByteArray("\x34\x12", 2)), // format tag
            patched(22, QByteArray("\0\0", 2)),     // channels
            patched(24, QByteArray("\0\0\0\0", 4)), // sample rate
            tone.left(30),
        };
        QStringList paths = {aiff};
        for (const QByteArray& bytes : contents) {
            paths.append(dir.filePath(QStringLiteral("bad%1.wav").arg(paths.size())));
            QFile f(paths.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        for (const QString& path : paths) {
            QVERIFY2(!device.open(path).ok(), qPrintable(path));
            QVERIFY(!device.isOpen());
            QVERIFY(!device.lengthMs());
        }
    }

    // A WAV file whose name holds double quotes, a newline and non-ASCII letters sounds
    // through the real output.
    void unusualNamePlaysThroughTheRealOutput()
    {
        if (!pulseReachable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x\" notify \"♪\nzwei.wav"));
        QVERIFY(writeSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.5, 1000));
        SinkRecorder rec;
        QVERIFY(rec.start());
        QTest::qWait(300);
        WaveAudioDevice device(tf::platform::defaultAudioOutputFactory());
        QVERIFY(device.open(path).ok());
        device.play();
        QVERIFY(device.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(), 10000);
        QTest::qWait(300);
        device.stop();
        device.close();
        const std::vector<float> loud = rec.stop();
        QVERIFY2(loud.size() > 44100, qPrintable(QString::number(loud.size())));
        // Other tests may play into the same sink meanwhile: the tone need only dominate.
        const long n = std::min<long>(long(loud.size()) - 4410, 44100);
        const double share = toneShare(loud.data() + 4410, n, 1000, 44100);
        QVERIFY2(share > 0.3, qPrintable(QString::number(share)));
    }
};

QTEST_GUILESS_MAIN(TestWaveDevice)
#include "test_wave_device.moc"
