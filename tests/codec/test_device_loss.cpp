// The sound server under the player's feet, on a server of the test's own: lost in the middle of
// a playback and started again, a thousand Play/Stop switches, and the program's end while a
// playback runs. No crash, no hang, and the end event comes when the file would have ended.
#include "CodecTestSupport.h"
#include "PrivateSoundServer.h"
#include "TestAudio.h"

#include "codec/Mp3Player.h"
#include "codec/PcmPlayback.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace tf::codec;
using namespace tf::test;

class TestDeviceLoss : public QObject
{
    Q_OBJECT

    PrivateSoundServer server_;
    QTemporaryDir dir_;
    QString mp3_; // 3 s of 440 Hz
    // Left playing when the tests end: the program's end during a playback.
    std::unique_ptr<Mp3Player> leftPlaying_;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            QSKIP("pulseaudio is not installed: device loss not checked");
        QVERIFY(server_.start());
        const QString wav = dir_.filePath(QStringLiteral("t.wav"));
        mp3_ = dir_.filePath(QStringLiteral("t.mp3"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, 440));
        QVERIFY(encodeFile(wav, mp3_, 128000, false).isEmpty());
    }

    // The server killed during a playback: the player carries on silently at the file's pace
    // and ends as if it had been heard; once the server runs again, the next Play is heard.
    void playbackSurvivesTheServerGoingAway()
    {
        Mp3Player player(tf::platform::defaultAudioOutputFactory());
        QVERIFY(player.open(mp3_, nullptr).ok());
        QSignalSpy progress(&player, &Mp3Player::progress);
        QSignalSpy ended(&player, &Mp3Player::ended);
        QElapsedTimer clock;
        clock.start();
        player.start();
        QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= 2, 3000);
        server_.kill();

        QVERIFY(ended.wait(10000));
        const QString when = QString::number(clock.elapsed());
        QVERIFY2(clock.elapsed() > 2800 && clock.elapsed() < 4500, qPrintable(when));
        QVERIFY(endedResult(ended.at(0)).ok());
        QVERIFY(!player.isBusy());

        QVERIFY(server_.start());
        QVERIFY(server_.startRecording());
        QVERIFY(player.open(mp3_, nullptr).ok());
        player.start();
        QTest::qWait(1000);
        player.stop();
        QVERIFY(ended.wait(3000));
        const std::vector<float> heard = server_.stopRecording();
        const auto sound =
            std::find_if(heard.begin(), heard.end(), [](float s) { return std::abs(s) > 0.01f; });
        QVERIFY2(heard.end() - sound > 22050, qPrintable(QString::number(heard.end() - sound)));
        const double share = toneShare(&*sound, 22050, 440, PrivateSoundServer::kRate);
        QVERIFY2(share > 0.8, qPrintable(QString::number(share)));
    }

    // Play and Stop in quick turns, each playback with an output of its own, some stopped
    // before their output has connected: every one ends, and the last plays to its end.
    void thousandPlayStopSwitches()
    {
        PcmPlayback playback(tf::platform::defaultAudioOutputFactory());
        std::atomic<int> finished{0};
        const auto source = [](qint16* buffer, qint64 maxFrames, QString*) {
            std::fill(buffer, buffer + maxFrames * 2, qint16(3000));
            return maxFrames;
        };
        const auto count = [&](const PcmPlayback::Outcome&) { ++finished; };
        for (int i = 0; i < 1000; ++i) {
            playback.start(44100, 2, source, {}, count);
            if (i % 10 == 9)
                QTest::qWait(5);
            playback.stop();
        }
        QCOMPARE(finished.load(), 1000);

        qint64 left = 4410;
        PcmPlayback::Outcome outcome = PcmPlayback::Outcome::failure(QStringLiteral("no end"));
        const auto tenthOfASecond = [&](qint16* buffer, qint64 maxFrames, QString*) {
            const qint64 n = std::min(left, maxFrames);
            std::fill(buffer, buffer + n * 2, qint16(3000));
            left -= n;
            return n;
        };
        playback.start(44100, 2, tenthOfASecond, {}, [&](const PcmPlayback::Outcome& o) { outcome = o; });
        QTRY_VERIFY_WITH_TIMEOUT(!playback.isRunning(), 3000);
        playback.stop();
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.value(), PcmPlayback::End::PlayedOut);
        QCOMPARE(playback.heardFrames(), qint64(4410));
    }

    // The last test leaves a playback running; the test program ends during it.
    void programEndsDuringAPlayback()
    {
        leftPlaying_ = std::make_unique<Mp3Player>(tf::platform::defaultAudioOutputFactory());
        QVERIFY(leftPlaying_->open(mp3_, nullptr).ok());
        QSignalSpy progress(leftPlaying_.get(), &Mp3Player::progress);
        leftPlaying_->start();
        QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= 1, 3000);
    }
};

QTEST_GUILESS_MAIN(TestDeviceLoss)
#include "test_device_loss.moc"
