#include "CodecTestSupport.h"
#include "TestAudio.h"

#include "codec/WaveAudioDevice.h"
#include "core/AppState.h"
#include "platform/QtAudioOutput.h"
#include "playback/WaveCommands.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf::playback;
using namespace tf::codec;
using namespace tf::test;
namespace E = tf::codec::WaveDeviceError;

namespace {

// Records what WaveCommands sends and answers like a device that knows nothing.
class RecordingDevice : public MciDevice
{
public:
    QList<QByteArray> sent;
    QList<int> replyLengths;
    quint32 sendString(const QByteArray& command, QByteArray* reply, int replyLength) override
    {
        sent.append(command);
        replyLengths.append(reply ? replyLength : 0);
        return 263;
    }
};

QByteArray q(const QString& path)
{
    return '"' + QFile::encodeName(path) + '"';
}

} // namespace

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

    // The command strings, exactly as they leave WaveCommands.
    void commandsSendTheirExactStrings()
    {
        RecordingDevice device;
        tf::AppState state;
        WaveCommands wave(device, state);
        wave.deviceAlias = QStringLiteral("wav");
        wave.setDevicePathFor(halfSecond_);
        QCOMPARE(wave.devicePath, QLatin1Char('"') + halfSecond_ + QLatin1Char('"'));
        wave.open(wave.devicePath);
        wave.play();
        const QString length = wave.lengthReply();
        wave.pause();
        wave.play();
        wave.stop();
        state.playback.playing = tf::Playing::WavOnWaveDevice;
        wave.close();
        QCOMPARE(state.playback.playing, tf::Playing::Nothing);

        const QList<QByteArray> expected = {
            "Close wav",     "Open " + q(halfSecond_) + " Type Waveaudio alias wav",
            "Play wav",      "status wav length wait",
            "Pause wav",     "Play wav",
            "Stop wav wait", "Close wav",
        };
        QCOMPARE(device.sent, expected);
        QCOMPARE(device.sent.at(6).size(), 13);
        QCOMPARE(device.sent.at(3).size(), 22);
        QCOMPARE(device.replyLengths.at(3), 30);
        // The device did not answer: 30 characters of code 0.
        QCOMPARE(length, QString(30, QChar(0)));
    }

    // The path goes in double quotes with each double quote inside written twice; a name that
    // names nothing (missing, empty, or holding code 0) gives no path.
    void shortPathQuotesEveryName()
    {
        RecordingDevice device;
        tf::AppState state;
        WaveCommands wave(device, state);
        for (const QString& missing : {dir_.filePath(QStringLiteral("missing.wav")), QString(),
                                       twoSeconds_ + QChar(0) + QStringLiteral("x")}) {
            wave.devicePath = QStringLiteral("stale");
            wave.setDevicePathFor(missing);
            QCOMPARE(wave.devicePath, QString());
        }
        const QString quoted = dir_.filePath(QStringLiteral("a\" alias x\".wav"));
        QVERIFY(writeSine(quoted, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 0.1, 440));
        wave.setDevicePathFor(quoted);
        QCOMPARE(wave.devicePath, QStringLiteral("\"%1/a\"\" alias x\"\".wav\"").arg(dir_.path()));
        QVERIFY(device.sent.isEmpty());
    }

    // Every name opens on the real device, the named file and no other: names that try to end
    // the quoted path and add words of their own open themselves, while files named like the
    // words before their quote (a decoy of another length) stay closed.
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
        tf::AppState state;
        WaveCommands wave(device, state);
        wave.deviceAlias = QStringLiteral("wav");
        wave.setDevicePathFor(path);
        wave.open(wave.devicePath);
        QVERIFY(device.isOpen());
        QCOMPARE(wave.lengthReply().left(4), QStringLiteral("700") + QChar(0));
        wave.play();
        QVERIFY(device.isPlaying());
        wave.stop();
        wave.close();
        QVERIFY(!device.isOpen());
    }

    // Against the real device: length as digits in a 30-character reply; with nothing open the
    // reply stays all code 0; a second open closes the first file.
    void lengthReplies()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        tf::AppState state;
        WaveCommands wave(device, state);
        wave.deviceAlias = QStringLiteral("wav");
        QCOMPARE(wave.lengthReply(), QString(30, QChar(0)));

        wave.setDevicePathFor(twoSeconds_);
        wave.open(wave.devicePath);
        QString reply = wave.lengthReply();
        QCOMPARE(reply.size(), 30);
        QCOMPARE(reply.left(5), QStringLiteral("2000") + QChar(0));
        QCOMPARE(reply.mid(4), QString(26, QChar(0)));

        wave.setDevicePathFor(halfSecond_);
        wave.open(wave.devicePath);
        reply = wave.lengthReply();
        QCOMPARE(reply.left(4), QStringLiteral("500") + QChar(0));

        wave.close();
        QVERIFY(!device.isOpen());
        QCOMPARE(wave.lengthReply(), QString(30, QChar(0)));
        state.playback.playing = tf::Playing::WavOnWaveDevice;
        wave.close(); // nothing open: still ends the playback
        QCOMPARE(state.playback.playing, tf::Playing::Nothing);

        // A missing file: the open carries no path and is rejected; nothing is open.
        wave.setDevicePathFor(dir_.filePath(QStringLiteral("missing.wav")));
        wave.open(wave.devicePath);
        QVERIFY(!device.isOpen());
        QCOMPARE(device.sendString("Open  Type Waveaudio alias wav", nullptr, 0), E::kBadPath);

        // A short reply buffer is cut and still ends in code 0.
        QCOMPARE(device.sendString("Open " + q(twoSeconds_) + " Type Waveaudio alias wav", nullptr, 0), 0u);
        QByteArray small(3, 'x');
        QCOMPARE(device.sendString("status wav length", &small, 3), 0u);
        QCOMPARE(small, QByteArray("20\0", 3));
    }

    // Play from the current position, pause holds it, play resumes, stop returns stopped.
    void playPauseStopClose()
    {
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        QCOMPARE(device.sendString("open " + q(twoSeconds_) + " type waveaudio alias wav", nullptr, 0), 0u);
        QVERIFY(device.isOpen());
        QCOMPARE(device.positionFrames(), qint64(0));
        QCOMPARE(device.sendString("PLAY WAV", nullptr, 0), 0u);
        QVERIFY(device.isPlaying());
        QTest::qWait(400);
        QCOMPARE(device.sendString("Pause wav", nullptr, 0), 0u);
        QTest::qWait(100);
        const qint64 paused = device.positionFrames();
        QVERIFY2(paused > 22050 / 5 && paused < 22050, qPrintable(QString::number(paused)));
        QTest::qWait(300);
        QCOMPARE(device.positionFrames(), paused);
        QVERIFY(!device.isPlaying());

        QCOMPARE(device.sendString("Play wav", nullptr, 0), 0u);
        QTest::qWait(300);
        QVERIFY(device.positionFrames() > paused);
        QCOMPARE(device.sendString("Stop wav wait", nullptr, 0), 0u);
        QVERIFY(!device.isPlaying());
        const qint64 stopped = device.positionFrames();
        QTest::qWait(200);
        QCOMPARE(device.positionFrames(), stopped);

        // Play after stop goes on from there and plays to the end; the file stays open.
        QCOMPARE(device.sendString("Play wav", nullptr, 0), 0u);
        QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(), 5000);
        QCOMPARE(device.positionFrames(), qint64(2 * 22050));
        QVERIFY(device.isOpen());
        QCOMPARE(device.sendString("Close wav", nullptr, 0), 0u);
        QVERIFY(!device.isOpen());
    }

    // Rejected commands return an error and change nothing.
    void rejectsBadCommands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<quint32>("error");
        const QByteArray path = q(twoSeconds_);
        QTest::newRow("empty") << QByteArray() << E::kUnknownCommand;
        QTest::newRow("blanks") << QByteArray("   ") << E::kUnknownCommand;
        QTest::newRow("unknown verb") << QByteArray("Seek wav to start") << E::kUnknownCommand;
        QTest::newRow("wrong alias") << QByteArray("Play other") << E::kNotOpen;
        QTest::newRow("no alias") << QByteArray("Play") << E::kMissingParameter;
        QTest::newRow("extra word") << QByteArray("Play wav now") << E::kBadKeyword;
        QTest::newRow("play wait") << QByteArray("Play wav wait") << E::kBadKeyword;
        QTest::newRow("stop extra") << QByteArray("Stop wav wait wait") << E::kBadKeyword;
        QTest::newRow("status position") << QByteArray("status wav position wait") << E::kBadKeyword;
        QTest::newRow("status nothing") << QByteArray("status wav") << E::kMissingParameter;
        QTest::newRow("second open") << QByteArray("Open " + path + " Type Waveaudio alias wav")
                                     << E::kAliasInUse;
        QTest::newRow("quoted alias") << QByteArray("Play \"wav\"") << E::kNotOpen;
        QTest::newRow("unbalanced quote") << QByteArray("Close \"wav") << E::kBadPath;
        QTest::newRow("quote inside word") << QByteArray("Close w\"av\"") << E::kBadPath;
        QTest::newRow("escaped quote left open") << QByteArray("Close \"wav\"\"") << E::kBadPath;
        QTest::newRow("open path runs into a word")
            << QByteArray("Open \"a\"b Type Waveaudio alias x") << E::kBadPath;
    }
    void rejectsBadCommands()
    {
        QFETCH(QByteArray, command);
        QFETCH(quint32, error);
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        QCOMPARE(device.sendString("Open " + q(twoSeconds_) + " Type Waveaudio alias wav", nullptr, 0), 0u);
        QCOMPARE(device.sendString(command, nullptr, 0), error);
        QVERIFY(device.isOpen());
        QVERIFY(!device.isPlaying());
        QCOMPARE(device.positionFrames(), qint64(0));
        QByteArray reply(30, '\0');
        QCOMPARE(device.sendString("status wav length wait", &reply, 30), 0u);
        QCOMPARE(reply.left(5), QByteArray("2000\0", 5));
    }

    void rejectsBadOpens_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<quint32>("error");
        const QByteArray path = q(twoSeconds_);
        QTest::newRow("unquoted path")
            << QByteArray("Open " + QFile::encodeName(twoSeconds_) + " Type Waveaudio alias wav")
            << E::kBadPath;
        QTest::newRow("no alias") << QByteArray("Open " + path + " Type Waveaudio") << E::kMissingParameter;
        QTest::newRow("other type") << QByteArray("Open " + path + " Type sequencer alias wav")
                                    << E::kBadType;
        QTest::newRow("extra word") << QByteArray("Open " + path + " Type Waveaudio alias wav now")
                                    << E::kBadKeyword;
        QTest::newRow("words after path")
            << QByteArray("Open " + path + " x Type Waveaudio alias wav") << E::kBadKeyword;
        QTest::newRow("missing file") << QByteArray("Open \"" + QFile::encodeName(dir_.filePath("nope.wav")) +
                                                    "\" Type Waveaudio alias wav")
                                      << E::kCannotOpen;
        QTest::newRow("folder") << QByteArray("Open " + q(dir_.path()) + " Type Waveaudio alias wav")
                                << E::kCannotOpen;
        QTest::newRow("code 0 in path") << QByteArray("Open \"" + QFile::encodeName(twoSeconds_) +
                                                      QByteArray(1, '\0') + "x\" Type Waveaudio alias wav")
                                        << E::kCannotOpen;
    }
    void rejectsBadOpens()
    {
        QFETCH(QByteArray, command);
        QFETCH(quint32, error);
        WaveAudioDevice device(tf::platform::silentAudioOutputFactory());
        QCOMPARE(device.sendString(command, nullptr, 0), error);
        QVERIFY(!device.isOpen());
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
            QCOMPARE(device.sendString("Open " + q(path) + " Type Waveaudio alias wav", nullptr, 0),
                     E::kCannotOpen);
            QVERIFY(!device.isOpen());
        }
    }

    // A WAV file whose name holds double quotes, a newline and non-ASCII letters sounds
    // through the real output, opened and played by the device's commands.
    void unusualNamePlaysThroughTheRealOutput()
    {
        if (!pulseReachable() || !tf::platform::QtAudioOutput::deviceAvailable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x\" notify \"♪\nzwei.wav"));
        QVERIFY(writeSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.5, 1000));
        SinkRecorder rec;
        QVERIFY(rec.start());
        QTest::qWait(300);
        WaveAudioDevice device;
        tf::AppState state;
        WaveCommands wave(device, state);
        wave.deviceAlias = QStringLiteral("wav");
        wave.setDevicePathFor(path);
        wave.open(wave.devicePath);
        wave.play();
        QVERIFY(device.isPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!device.isPlaying(), 10000);
        QTest::qWait(300);
        wave.stop();
        wave.close();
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
