#include "EngineRig.h"

#include <QTest>

using namespace tf;
using namespace tf::engine;

using Rig = test::StandInEngineRig;

class TestTransport : public QObject
{
    Q_OBJECT
private slots:
    // The entry is in the list but not current, so Play must not even begin with its usual stop.
    void playWithoutCurrentEntryDoesNothing()
    {
        Rig r;
        r.list.append(QStringLiteral("/music/a.mp3")); // not current
        r.state.playback.paused = true;
        r.transport.play();
        QVERIFY(r.player.calls.isEmpty());
        QVERIFY(r.device.calls.isEmpty());
        QCOMPARE(r.state.playback.playing, state::Playing::Nothing);
        QVERIFY(r.state.playback.paused); // not even Stop ran
    }

    // The extension check ignores case, so SONG.WAV is played by the player with an empty output.
    // The position range is the frame count, and the bar stays hidden until the first progress
    // report shows both the bar and the text.
    void wavInCapitalsGoesToPlayer()
    {
        Rig r;
        r.player.stated.frames = 100000; // more than a 16-bit position bar could hold
        r.add(QStringLiteral("/music/SONG.WAV"), false);
        r.transport.play();
        QCOMPARE(r.player.calls, QStringList({"stop", "open /music/SONG.WAV|", "start"}));
        QVERIFY(r.device.calls.isEmpty());
        QCOMPARE(r.state.playback.side, state::PlaybackSide::Player);
        QCOMPARE(r.state.playback.playing, state::Playing::Mp3OnPlayer);
        QCOMPARE(r.controls.positionMax(), 100000);
        QVERIFY(!r.controls.positionBarVisible());

        r.player.sendProgress(50000);
        QTRY_COMPARE(r.controls.position(), 50000);
        QVERIFY(r.controls.positionBarVisible() && r.controls.statusTextVisible());
    }

    void wavTextsAndTicks()
    {
        Rig r;
        // QLocale::setDefault is process-wide, so the German default holds only while Play takes
        // its locale and is reset to C straight after.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        r.transport.setLocale(QLocale());
        const QString path = QStringLiteral("/music/it's \"my\" song.wav");
        r.add(path, false);
        r.transport.play();
        QLocale::setDefault(QLocale::c());

        // The device's operations in their order; the path goes to it as the entry names it.
        QCOMPARE(r.device.calls, QStringList({"close", "open " + path, "play", "length", "length"}));
        QCOMPARE(r.state.playback.side, state::PlaybackSide::WaveDevice);
        QCOMPARE(r.state.playback.playing, state::Playing::WavOnWaveDevice);
        // The start text uses the exact device length of 183456 ms as seconds in the transport's
        // locale; the range is truncated to 183 whole seconds.
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 183,456 Sekunden"));
        QCOMPARE(r.controls.positionMax(), 183);
        QVERIFY(r.controls.positionBarVisible());
        QVERIFY(r.transport.waveTimerActive());

        // From the first tick on, the text shows whole seconds with the word "seconds", however
        // the start text read.
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 183 seconds"));
        // 999 ms still counts as 0 seconds, and the status text stays hidden until the count
        // reaches 1.
        r.clock.advance(999);
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 183 seconds"));
        QVERIFY(!r.controls.statusTextVisible()); // the bar has not moved yet
        r.clock.advance(1);
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QStringLiteral("1 / 183 seconds"));
        QCOMPARE(r.controls.position(), 1);
        QVERIFY(r.controls.statusTextVisible());

        // Moving the bar by hand changes nothing in the playback; the next tick sets it back.
        r.controls.setPosition(100);
        r.transport.positionBarChanged();
        r.transport.waveTick();
        QCOMPARE(r.controls.position(), 1);
    }

    void wavStartTextWithoutFraction()
    {
        Rig r;
        // 2000000 ms is exactly 2000 s, so the start text shows no fraction, and even the US
        // locale adds no thousands separator.
        r.device.length = 2000000; // no thousands separator either
        r.transport.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        r.add(QStringLiteral("/music/a.wav"), false);
        r.transport.play();
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 2000 Sekunden"));
        QCOMPARE(r.controls.positionMax(), 2000);
    }

    void wavPauseAndResumeKeepTheCount()
    {
        Rig r;
        r.add(QStringLiteral("/music/a.wav"), false);
        r.transport.play();
        r.clock.advance(5000);
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QStringLiteral("5 / 183 seconds"));

        // Only the calls made by the pause and the resume are checked.
        r.device.calls.clear();
        r.transport.pause();
        QVERIFY(r.state.playback.paused);
        QVERIFY(!r.transport.waveTimerActive());
        // Time spent paused is not counted: after 10 s in pause the count still reads 5.
        r.clock.advance(10000);
        r.transport.pause();
        QVERIFY(!r.state.playback.paused);
        QVERIFY(r.transport.waveTimerActive());
        QCOMPARE(r.device.calls, QStringList({"pause", "play"}));
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QStringLiteral("5 / 183 seconds"));
        QVERIFY(r.player.calls.size() == 1); // only Play's Stop reached the player
    }

    // The WAV playback timer ticks at most every 250 ms; a pause between two ticks must count
    // the time played since the last one, or every pause moves the count (and the end) back by
    // that much.
    void pauseTakesTheElapsedTimeOfItsMoment()
    {
        // With 6100 ms, each of the five pauses adds the 200 ms since the last tick: 5200, 5400
        // and so on up to 6000, and 6000 ms shows as "6 / 6".
        Rig r;
        r.device.length = 6100;
        r.add(QStringLiteral("/music/a.wav"), false);
        r.transport.play();
        r.clock.advance(5000);
        r.transport.waveTick();
        for (int i = 0; i < 5; ++i) {
            r.clock.advance(200); // played, no tick since
            r.transport.pause();
            QCOMPARE(r.state.playback.waveElapsedMs, 5000 + 200 * (i + 1));
            r.clock.advance(10000);
            r.transport.pause();
        }
        r.transport.waveTick();
        QCOMPARE(r.state.playback.waveElapsedMs, 6000);
        QCOMPARE(r.controls.statusText(), QStringLiteral("6 / 6 seconds"));
        // One more ms than the length ends the display: the timer stops and the text is cleared.
        r.clock.advance(101);
        r.transport.waveTick(); // 6101 ms played: the end of the 6100 ms file
        QVERIFY(!r.transport.waveTimerActive());
        QCOMPARE(r.controls.statusText(), QString());

        // Paused after the end: the count is not taken again (the device plays nothing).
        r.transport.pause();
        // The count stays 0 after the pause.
        QCOMPARE(r.state.playback.waveElapsedMs, 0);
    }

    void tickAfterTheEndLeavesTheDeviceOpen()
    {
        // Exactly 2000 ms still plays; the end needs the elapsed time to exceed the length.
        Rig r;
        r.device.length = 2000;
        r.add(QStringLiteral("/music/a.wav"), false);
        r.transport.play();
        r.clock.advance(2000);
        r.transport.waveTick(); // exactly the length: still playing
        QCOMPARE(r.controls.statusText(), QStringLiteral("2 / 2 seconds"));
        r.clock.advance(1);
        r.device.calls.clear();
        r.transport.waveTick();
        QCOMPARE(r.controls.statusText(), QString());
        QVERIFY(!r.controls.statusTextVisible() && !r.controls.positionBarVisible());
        QVERIFY(!r.transport.waveTimerActive());
        QCOMPARE(r.state.playback.waveElapsedMs, 0);
        QCOMPARE(r.state.playback.playing, state::Playing::WavOnWaveDevice);
        QCOMPARE(r.device.calls, QStringList({"length"})); // no close

        r.transport.stop();
        // mid(1) skips the "length" that the last tick asked for.
        QCOMPARE(r.device.calls.mid(1), QStringList({"stop", "close"}));
        QCOMPARE(r.state.playback.playing, state::Playing::Nothing);
    }

    // A WAV the device cannot open (missing, or no WAV audio) ends Play silently: the device
    // is asked in the same order, has no length, and nothing is shown.
    void wavTheDeviceCannotOpenEndsPlaySilently()
    {
        Rig r;
        // The device refuses the open, but Play still sends play and one length query and sets the
        // playing state.
        r.device.opens = false;
        const QString path = QStringLiteral("/nowhere/gone.wav");
        r.add(path, false);
        r.transport.play();
        QCOMPARE(r.device.calls, QStringList({"close", "open " + path, "play", "length"}));
        QCOMPARE(r.state.playback.playing, state::Playing::WavOnWaveDevice);
        QCOMPARE(r.state.playback.side, state::PlaybackSide::WaveDevice);
        QVERIFY(!r.transport.waveTimerActive());
        QVERIFY(!r.controls.positionBarVisible());
        QCOMPARE(r.controls.statusText(), QString());
        r.device.calls.clear();
        r.transport.play(); // the next Play closes the device and does not wait
        QCOMPARE(r.state.playback.playing, state::Playing::WavOnWaveDevice);
        QCOMPARE(r.device.calls, QStringList({"stop", "close", "close", "open " + path, "play", "length"}));
    }

    void stopOfPausedMp3ResumesFirst()
    {
        // Pausing the MP3 first makes Stop toggle the pause back before it stops.
        Rig r;
        r.add(QStringLiteral("/music/a.mp3"), false);
        r.transport.play();
        r.transport.pause();
        QVERIFY(r.state.playback.paused);
        r.player.calls.clear();
        r.transport.stop();
        QCOMPARE(r.player.calls, QStringList({"pause", "stop"}));
        QVERIFY(!r.state.playback.paused);
        QCOMPARE(r.state.playback.playing, state::Playing::Mp3OnPlayer); // until the end event
        // QTRY waits for the queued ended signal, after which the bar and text are hidden and all
        // five commands are enabled.
        QTRY_COMPARE(r.state.playback.playing, state::Playing::Nothing);
        QVERIFY(!r.controls.positionBarVisible() && !r.controls.statusTextVisible());
        for (state::Command command : {state::Command::Play, state::Command::Pause, state::Command::Stop,
                                       state::Command::Encode, state::Command::Decode})
            QVERIFY(r.controls.buttonEnabled(command));
    }

    void playWaitsForThePreviousMp3ToEnd()
    {
        Rig r;
        r.add(QStringLiteral("/music/a.mp3"), false);
        r.transport.play();
        r.add(QStringLiteral("/music/b.mp3"), false);
        // The second Play first stops the player, then opens b.mp3.
        r.transport.play(); // returns only after a.mp3's end event
        QCOMPARE(r.player.calls,
                 QStringList({"stop", "open /music/a.mp3|", "start", "stop", "open /music/b.mp3|", "start"}));
        QCOMPARE(r.state.playback.playing, state::Playing::Mp3OnPlayer);
    }

    void pauseWithNothingPlayingStillToggles()
    {
        Rig r;
        // With nothing playing, Pause still reaches the player and sets paused.
        r.transport.pause();
        QCOMPARE(r.player.calls, QStringList({"pause"}));
        QVERIFY(r.state.playback.paused);
    }

    void playerProgressTexts_data()
    {
        QTest::addColumn<float>("msPerFrame");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("caption");
        // 383 frames of 26.122 ms are 10004.7 ms, shown as 10 s; the length of 180999 ms is shown
        // truncated as 180 s.
        QTest::newRow("ten seconds") << 26.122f << 383 << "10 / 180 seconds";
        // 1999 frames of 0.5 ms are 999.5 ms, rounded to the even 1000 ms, which is 1 s; 1997
        // frames are 998.5 ms, rounded to 998 ms, which is 0 s.
        QTest::newRow("half rounds to even, up") << 0.5f << 1999 << "1 / 180 seconds";
        QTest::newRow("half rounds to even, down") << 0.5f << 1997 << "0 / 180 seconds";
    }
    void playerProgressTexts()
    {
        QFETCH(float, msPerFrame);
        QFETCH(int, frame);
        QFETCH(QString, caption);
        Rig r;
        r.player.stated.msPerFrame = msPerFrame;
        r.player.stated.lengthMs = 180999;
        r.player.stated.frames = 10000;
        (void)r.player.open(QStringLiteral("/nowhere.mp3"), nullptr);
        r.controls.setPositionMax(10000);
        r.transport.playerProgress(frame);
        QCOMPARE(r.controls.statusText(), caption);
        QCOMPARE(r.controls.position(), frame);
        // A playback's progress moves the position bar only, so the progress value stays 0.
        QCOMPARE(r.controls.progressValue(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "test_transport.moc"
