// Losing the sound server in the middle of a playback: no crash, no hang, the end event comes.
#include "CodecTestSupport.h"
#include "TestAudio.h"

#include "codec/Mp3Player.h"
#include "platform/QtAudioOutput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf::codec;
using namespace tf::test;

class TestDeviceLoss : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime_;
    QProcess server_;

private slots:
    // A private server of our own, so that stopping it disturbs no one else.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("pulseaudio is not installed: device loss not checked");
        const QString dir = runtime_.path();
        QVERIFY(QDir(dir).mkpath(QStringLiteral("pulse")));
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
        qputenv("PULSE_RUNTIME_PATH", (dir + QStringLiteral("/pulse")).toLocal8Bit());
        qputenv("PULSE_SERVER", ("unix:" + dir + QStringLiteral("/pulse/native")).toLocal8Bit());
        server_.setProcessChannelMode(QProcess::MergedChannels);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"),
                       QStringLiteral("-n"),
                       QStringLiteral("--load=module-native-protocol-unix socket=") + dir +
                           QStringLiteral("/pulse/native auth-anonymous=1"),
                       QStringLiteral("--load=module-null-sink sink_name=loss_null")});
        QVERIFY(server_.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(pulseReachable(), 5000);
    }

    void cleanupTestCase()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished();
        }
    }

    void playbackSurvivesTheServerGoingAway()
    {
        if (!tf::platform::QtAudioOutput::deviceAvailable())
            QSKIP("The private sound server offers no output device");
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("t.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("t.mp3"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, 440));
        QVERIFY(encodeFile(wav, mp3, 128000, false).isEmpty());

        Mp3Player player(tf::platform::defaultAudioOutputFactory());
        QVERIFY(player.open(mp3, nullptr).ok());
        QSignalSpy progress(&player, &Mp3Player::progress);
        QSignalSpy ended(&player, &Mp3Player::ended);
        QElapsedTimer clock;
        clock.start();
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= 2, 3000);
        server_.kill();
        QVERIFY(server_.waitForFinished(3000));

        // Playback either carries on silently to its end or ends with a message; either way
        // the end event comes, about when the file would have ended.
        QVERIFY(ended.wait(10000));
        QVERIFY(clock.elapsed() < 8000);
        if (!endedResult(ended.at(0)).ok())
            QVERIFY(!endedResult(ended.at(0)).reason().isEmpty());
        QVERIFY(!player.isBusy());

        // The next playback works, silently.
        QVERIFY(player.open(mp3, nullptr).ok());
        player.start();
        QTest::qWait(300);
        player.stop();
        QVERIFY(ended.wait(3000));
    }
};

QTEST_GUILESS_MAIN(TestDeviceLoss)
#include "test_device_loss.moc"
