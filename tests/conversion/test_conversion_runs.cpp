#include "EngineRig.h"
#include "Mp3Fixture.h"
#include "ScriptedMessageBoxes.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "conversion/ConversionTarget.h"
#include "conversion/ConversionTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace tf;
using namespace tf::engine;
using conversion::EncodingRun;

namespace {

using Rig = test::StandInEngineRig;

// A stereo tone at 128 kbit/s.
bool makeMp3(const QString& path, double seconds = 1.0)
{
    // Returns the writer's success flag, so every caller wraps it in QVERIFY and the test stops
    // when the fixture could not be written.
    return test::writeSineMp3(path, test::Tone{seconds, 44100, 2}, test::Mp3Encoding().cbr(128));
}

QStringList leftovers(const QTemporaryDir& dir)
{
    // Matches any file, hidden ones included, whose name contains "tfpart", the pattern these
    // tests use to detect a partial output a run left behind, whether the run succeeded or failed.
    return QDir(dir.path()).entryList({"*tfpart*"}, QDir::Files | QDir::Hidden);
}

// The idle layout every finished run must restore: list usable, progress bar and status text
// hidden, and every command's button enabled again.
void verifyRestored(const Rig& r)
{
    QVERIFY(r.controls.listEnabled());
    QVERIFY(!r.controls.progressVisible());
    QVERIFY(!r.controls.statusTextVisible());
    for (state::Command command : state::kAllCommands)
        QVERIFY(r.controls.buttonEnabled(command));
}

} // namespace

// Each slot builds its own rig and temporary folder, so no state carries over between tests or
// data rows.
class TestConversionRuns : public QObject
{
    Q_OBJECT
private slots:
    // Rows pin the rounding: 1 of 8 is 12.5 and becomes 12, 3 of 8 is 37.5 and becomes 38, 5 of
    // 200 is 2.5 and becomes 2, 7 of 200 is 3.5 and becomes 4, so halves go to the even neighbour;
    // a total of 0 reads as complete rather than dividing by zero.
    void percentText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 of 8") << 1 << 8 << "12 % encoded";
        QTest::newRow("3 of 8") << 3 << 8 << "38 % encoded";
        QTest::newRow("half down to even") << 5 << 200 << "2 % encoded";
        QTest::newRow("half up to even") << 7 << 200 << "4 % encoded";
        QTest::newRow("done") << 8 << 8 << "100 % encoded";
        QTest::newRow("total 0") << 0 << 0 << "100 % encoded";
    }
    void percentText()
    {
        QFETCH(int, count);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(conversion::percentText(count, total), text);
    }

    // Five entries cover the encoding cases in one run: a.wav is encoded, b.mp3 is passed over,
    // c.wav does not exist on disk, d.txt fails in the encoder, and e.wav comes after that
    // failure.
    void encodingExampleSet()
    {
        QTemporaryDir dir;
        Rig r;
        // Stored codes that, per the call log checked at the end, reach the encoder as 64000 bit/s
        // and 22050 Hz.
        r.storeSettings("5", "1");
        const QString a = dir.filePath("a.wav"), b = dir.filePath("b.mp3"), c = dir.filePath("c.wav"),
                      d = dir.filePath("d.txt"), e = dir.filePath("e.wav");
        QVERIFY(test::writeSineWav(a, 44100, 2, 1.0));
        QVERIFY(makeMp3(b));
        QVERIFY(test::writeFile(d, "not audio"));
        QVERIFY(test::writeSineWav(e, 44100, 1, 0.5));
        for (const QString& p : {a, b, c, d, e})
            r.add(p);
        // The whole run completes inside this call, so every check below sees its final result.
        r.encoding.run();

        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
        QVERIFY(!QFile::exists(dir.filePath("c.mp3")));
        QVERIFY(!QFile::exists(dir.filePath("d.mp3")));
        QVERIFY(!QFile::exists(dir.filePath("e.mp3"))); // after the failure nothing more is encoded
        // Only a.wav and d.txt reach prepare: the MP3 and the missing file are skipped before the
        // encoder is involved, and e.wav is never reached.
        const QStringList prepares = r.encoder.calls.filter("prepare ");
        QCOMPARE(prepares.size(), 2);
        QVERIFY(prepares[0].startsWith("prepare " + a + "|"));
        QVERIFY(prepares[1].startsWith("prepare " + d + "|"));
        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, conversion::texts::kEncodingFailed);
        QCOMPARE(r.messages.shown()[0].title, QStringLiteral("Kaltun Tunefold 1.6"));
        QCOMPARE(r.messages.shown()[0].icon, platform::MsgIcon::Critical);
        verifyRestored(r);
        QVERIFY(leftovers(dir).isEmpty());
        // The settings are the encoder's when it is prepared, which checks them.
        QCOMPARE(r.encoder.calls.mid(0, 2), QStringList({"bitrate 64000", "samplerate 22050"}));
        // Index 2 is a.wav's prepare, so start follows the settings and the prepare call.
        QCOMPARE(r.encoder.calls.mid(3, 1), QStringList({"start"}));
    }

    // The input's last extension, whatever its length, is replaced by .mp3; MP3 inputs and entries
    // that are not selected produce nothing.
    void outputNamesReplaceTheExtension()
    {
        QTemporaryDir dir;
        Rig r;
        const QString song = dir.filePath("Song.wave"), up = dir.filePath("UP.MP3"),
                      notSelected = dir.filePath("n.wav");
        QVERIFY(test::writeSineWav(song, 22050, 1, 0.5));
        QVERIFY(makeMp3(up));
        QVERIFY(test::writeSineWav(notSelected, 22050, 1, 0.5));
        r.add(song);
        r.add(up);
        r.add(notSelected, false); // current but not selected
        r.encoding.run();
        QVERIFY(r.messages.shown().isEmpty());
        QVERIFY(QFile::exists(dir.filePath("Song.mp3")));
        QVERIFY(!QFile::exists(dir.filePath("Song..mp3")));
        QVERIFY(!QFile::exists(dir.filePath("n.mp3")));
        QCOMPARE(r.encoder.calls.filter("prepare ").size(), 1);
    }

    // With nothing stored, the first file is prepared and started with whatever the encoder
    // already holds; the log shows the encoder then reporting 128000 bit/s and 44100 Hz, and the
    // second file being prepared and started without any further settings calls.
    void emptyStoreFirstFileKeepsTheEncodersSettings()
    {
        QTemporaryDir dir;
        Rig r;
        QVERIFY(test::writeSineWav(dir.filePath("1.wav"), 44100, 2, 0.5));
        QVERIFY(test::writeSineWav(dir.filePath("2.wav"), 44100, 2, 0.5));
        r.add(dir.filePath("1.wav"));
        r.add(dir.filePath("2.wav"));
        r.encoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        QStringList calls = r.encoder.calls;
        // Strips the paths from the prepare lines so the call order can be compared as a whole.
        calls.replaceInStrings(QRegularExpression("^prepare .*"), "prepare");
        QCOMPARE(calls,
                 QStringList({"prepare", "start", "bitrate 128000", "samplerate 44100", "prepare", "start"}));
        // The settings the first file actually used are written back to the store, as the codes
        // "9" and "2".
        QCOMPARE(test::storedEncoding(r.store, r.app, test::kBitrateKey), QStringLiteral("9"));
        QCOMPARE(test::storedEncoding(r.store, r.app, test::kSampleRateKey), QStringLiteral("2"));
    }

    // Three phases: no current entry, an MP3 occupying the player, then a WAV playback on the wave
    // device; only the last lets a run proceed.
    void refusalAndRunningDuringWavPlayback()
    {
        QTemporaryDir dir;
        Rig r;
        const QString a = dir.filePath("a.wav");
        QVERIFY(test::writeSineWav(a, 44100, 2, 0.5));

        r.list.append(a);
        r.list.setSelected(0, true);
        // The entry is selected but nothing is current, so neither run may touch the encoder or
        // disable the list.
        r.encoding.run(); // no current entry
        r.decoding.run();
        QVERIFY(r.encoder.calls.isEmpty());
        QVERIFY(r.controls.listEnabled());

        r.list.setCurrentIndex(0);
        // Sets the playing flag directly, without starting a playback, so the refusal depends on
        // the flag alone; no encoder, decoder or player call may follow.
        r.state.playback.playing = state::Playing::Mp3OnPlayer;
        r.encoding.run();
        r.decoding.run();
        QVERIFY(r.encoder.calls.isEmpty());
        QVERIFY(r.decoder.calls.isEmpty());
        QVERIFY(r.player.calls.isEmpty());
        // Cleared again so that the real play below starts from an idle state.
        r.state.playback.playing = state::Playing::Nothing;

        // A WAV plays on the wave device, not on the player, so the encoder is free and the run
        // goes ahead while the playback keeps going.
        r.transport.play(); // a WAV playback
        QCOMPARE(r.state.playback.side, state::PlaybackSide::WaveDevice);
        r.encoding.run();
        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
        QVERIFY(r.messages.shown().isEmpty());
        QCOMPARE(r.state.playback.playing, state::Playing::WavOnWaveDevice); // the playback goes on
    }

    // Holds the single file's encode open so the test can look at the running layout, send
    // progress and then finish it.
    void progressDisplayDuringAFile()
    {
        QTemporaryDir dir;
        Rig r;
        r.storeSettings("9", "2");
        QVERIFY(test::writeSineWav(dir.filePath("a.wav"), 44100, 2, 0.5));
        r.add(dir.filePath("a.wav"));
        // The first start waits until the test calls finish, which keeps the run busy inside
        // run().
        r.encoder.manualStarts = 1;
        bool sawDisabled = false;
        int maxSeen = -1;
        QString caption;
        int value = -1;
        // Fires inside run() while a.wav is held: every control must be disabled and the bar and
        // caption visible, and the bar's maximum is read before any progress.
        QTimer::singleShot(0, [&] {
            sawDisabled =
                !r.controls.listEnabled() && r.controls.progressVisible() && r.controls.statusTextVisible();
            for (state::Command command : state::kAllCommands)
                sawDisabled = sawDisabled && !r.controls.buttonEnabled(command);
            maxSeen = r.controls.progressMax();
            r.encoder.sendProgress(3);
            // The 10 ms delay gives the progress of 3 time to arrive; 3 of a maximum of 8 gives
            // the caption "38 % encoded" and bar value 3.
            QTimer::singleShot(10, [&] {
                caption = r.controls.statusText();
                value = r.controls.progressValue();
                r.encoder.finish(true);
            });
        });
        r.encoding.run();
        QVERIFY(sawDisabled);
        QCOMPARE(maxSeen, 8);
        QCOMPARE(caption, QStringLiteral("38 % encoded"));
        QCOMPARE(value, 3);
        QVERIFY(!r.encoder.isBusy());
        verifyRestored(r);
        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
    }

    // A zero total must not leave an empty bar: the run shows a maximum of 1 with value 1 and the
    // full caption, and still writes the output.
    void totalOfZeroShowsFullAndStillWrites()
    {
        QTemporaryDir dir;
        Rig r;
        QVERIFY(test::writeSineWav(dir.filePath("a.wav"), 44100, 2, 0.5));
        r.add(dir.filePath("a.wav"));
        r.encoder.totalCount = 0;
        r.encoder.manualStarts = 1;
        QString caption;
        int max = -1, value = -1;
        QTimer::singleShot(0, [&] {
            caption = r.controls.statusText();
            max = r.controls.progressMax();
            value = r.controls.progressValue();
            r.encoder.finish(true);
        });
        r.encoding.run();
        QCOMPARE(caption, QStringLiteral("100 % encoded"));
        QCOMPARE(max, 1);
        QCOMPARE(value, 1);
        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
    }

    // Each row names one way an encode can fail; the test body arranges it and sets a.mp3 up as an
    // existing file, a link or a folder beforehand.
    void failuresLeaveNothingAndKeepExistingFiles_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("encoder fails (disk full)") << "fail";
        QTest::newRow("output is no MP3") << "corrupt";
        QTest::newRow("bitrate setting not a number") << "setting";
        QTest::newRow("sample rate setting not a number") << "setting2";
        QTest::newRow("output would be the input") << "symlink";
        QTest::newRow("folder not writable") << "readonly";
        QTest::newRow("a folder has the output's name") << "folder";
    }
    void failuresLeaveNothingAndKeepExistingFiles()
    {
        QFETCH(QString, fault);
        QTemporaryDir dir;
        Rig r;
        r.storeSettings("9", "2");
        const QString a = dir.filePath("a.wav"), out = dir.filePath("a.mp3");
        QVERIFY(test::writeSineWav(a, 44100, 2, 0.5));
        const QByteArray before = test::fileContents(a);
        // The link puts the input behind the output name, so writing a.mp3 would mean writing
        // a.wav; the comparison against before checks a.wav stays unchanged.
        if (fault == "symlink")
            QVERIFY(QFile::link(a, out));
        else if (fault == "folder")
            QVERIFY(QDir(dir.path()).mkdir("a.mp3"));
        else
            QVERIFY(test::writeFile(out, "precious"));
        // The two rig flags make the encoder fail when it starts or write bytes that are not an
        // MP3.
        if (fault == "fail")
            r.encoder.failOnStart = true;
        if (fault == "corrupt")
            r.encoder.corruptOutput = true;
        // Overwrites the value storeSettings wrote with text that is no number.
        if (fault == "setting")
            r.store.write(r.app, test::kEncodingSection, test::kBitrateKey, "fast");
        if (fault == "setting2")
            r.store.write(r.app, test::kEncodingSection, test::kSampleRateKey, "high");
        if (fault == "readonly") {
            // Permissions do not hold back the superuser, so this row cannot fail as intended
            // there.
            if (geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }
        r.add(a);
        r.encoding.run();
        // Writable again before any check, since a failing QVERIFY returns at once and
        // QTemporaryDir must still be able to delete the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // Whatever the cause, exactly one message with the same encoding-failed text is shown,
        // while lastFailure carries a non-empty description.
        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, conversion::texts::kEncodingFailed);
        QVERIFY(!r.encoding.lastFailure().isEmpty());
        if (fault == "folder")
            QVERIFY(QFileInfo(out).isDir());
        else if (fault != "symlink")
            QCOMPARE(test::fileContents(out), QByteArray("precious"));
        QCOMPARE(test::fileContents(a), before);
        QVERIFY(leftovers(dir).isEmpty());
        verifyRestored(r);
    }

    // The encode flag chooses the target: true asks for mp3, false for wav; a dot in the folder
    // name does not count as an extension, and only the last dot's suffix is replaced.
    void outputNameRule_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("encode");
        QTest::addColumn<QString>("output");
        QTest::newRow("wav") << "take.wav" << true << "take.mp3";
        QTest::newRow("WAV in capitals") << "take.WAV" << true << "take.mp3";
        QTest::newRow("long extension") << "x.wave" << true << "x.mp3";
        QTest::newRow("short extension") << "a.w" << true << "a.mp3";
        QTest::newRow("no extension") << "noext" << true << "noext.mp3";
        QTest::newRow("trailing dot") << "x." << true << "x.mp3";
        QTest::newRow("two dots") << "x.tar.gz" << true << "x.tar.mp3";
        QTest::newRow("dot in the folder only") << "d.d/noext" << true << "d.d/noext.mp3";
        QTest::newRow("mp3") << "song.mp3" << false << "song.wav";
        QTest::newRow("MP3 in capitals") << "song.MP3" << false << "song.wav";
        QTest::newRow("mpeg") << "song.mpeg" << false << "song.wav";
        QTest::newRow("no extension, decoding") << "song" << false << "song.wav";
    }

    // The output takes the input's name with its extension replaced, whatever its length.
    void outputNameRule()
    {
        QFETCH(QString, input);
        QFETCH(bool, encode);
        QFETCH(QString, output);
        QTemporaryDir dir;
        // Provides the d.d folder for the row whose only dot is in the folder name.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("d.d")));
        QVERIFY(test::writeFile(dir.filePath(input), "RIFF"));
        // The second argument names the target format and the third is the suffix given to the
        // output; every row expects Kind::Convert, so only the naming differs between rows.
        const conversion::ConversionTarget target = conversion::ConversionTarget::examine(
            dir.filePath(input), encode ? QStringLiteral("mp3") : QStringLiteral("wav"),
            encode ? QStringLiteral(".mp3") : QStringLiteral(".wav"));
        QCOMPARE(target.kind(), conversion::ConversionTarget::Kind::Convert);
        QCOMPARE(target.output(), dir.filePath(output));
    }

    // Removes b.wav while a.wav is held, so the run ends after a.wav and a single message is
    // shown, yet the controls still come back.
    void entriesRemovedDuringARunEndItWithTheMessage()
    {
        QTemporaryDir dir;
        Rig r;
        QVERIFY(test::writeSineWav(dir.filePath("a.wav"), 44100, 2, 0.5));
        QVERIFY(test::writeSineWav(dir.filePath("b.wav"), 44100, 2, 0.5));
        r.add(dir.filePath("a.wav"));
        r.add(dir.filePath("b.wav"));
        r.encoder.manualStarts = 1;
        QTimer::singleShot(0, [&] {
            r.list.removeAt(1); // the toolbar's remove works during a run
            r.encoder.finish(true);
        });
        r.encoding.run();
        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
        QCOMPARE(r.messages.shown().size(), 1);
        verifyRestored(r);
    }

    // A run requested while one is busy returns at once: the encoder sees one start and no message
    // appears.
    void secondRunDuringARunIsIgnored()
    {
        QTemporaryDir dir;
        Rig r;
        QVERIFY(test::writeSineWav(dir.filePath("a.wav"), 44100, 2, 0.5));
        r.add(dir.filePath("a.wav"));
        r.encoder.manualStarts = 1;
        // Runs inside the outer run() while a.wav is held, then releases it.
        QTimer::singleShot(0, [&] {
            r.encoding.run(); // from the menu, while the first file is encoded
            r.encoder.finish(true);
        });
        r.encoding.run();
        QCOMPARE(r.encoder.calls.filter("start").size(), 1);
        QVERIFY(r.messages.shown().isEmpty());
    }

    // The inner decoding run must not restore the controls on its own while the outer encoding run
    // is still busy; both outputs still appear in the end.
    void decodingInsideAnEncodingRunLeavesTheControlsDisabled()
    {
        QTemporaryDir dir;
        Rig r;
        QVERIFY(test::writeSineWav(dir.filePath("a.wav"), 44100, 2, 0.5));
        QVERIFY(makeMp3(dir.filePath("b.mp3"), 0.5));
        r.add(dir.filePath("a.wav"));
        r.add(dir.filePath("b.mp3"));
        r.encoder.manualStarts = 1;
        bool disabledAfterInnerRun = false;
        QTimer::singleShot(0, [&] {
            // Inside the held encode of a.wav; once this returns the list and the Add button are
            // checked before the encode is released.
            r.decoding.run(); // "Dec&ode" from the menu while a.wav is encoded
            disabledAfterInnerRun =
                !r.controls.listEnabled() && !r.controls.buttonEnabled(state::Command::Add);
            r.encoder.finish(true);
        });
        r.encoding.run();
        QVERIFY(disabledAfterInnerRun);
        QVERIFY(QFile::exists(dir.filePath("a.mp3")));
        QVERIFY(QFile::exists(dir.filePath("b.wav")));
        verifyRestored(r);
    }

    // WAV entries are passed over when decoding; MP3 entries are recognised whatever the
    // extension's case, as c.MP3 shows.
    void decodingExampleSet()
    {
        QTemporaryDir dir;
        Rig r;
        const QString a = dir.filePath("a.mp3"), b = dir.filePath("b.wav"), c = dir.filePath("c.MP3");
        QVERIFY(makeMp3(a, 1.0));
        QVERIFY(test::writeSineWav(b, 44100, 2, 0.5));
        QVERIFY(makeMp3(c, 0.5));
        r.add(a);
        r.add(b);
        r.add(c);
        r.decoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.decoding.lastFailure()));
        QVERIFY(QFile::exists(dir.filePath("a.wav")));
        QVERIFY(QFile::exists(dir.filePath("c.wav")));
        const QStringList opens = r.decoder.calls.filter("open ");
        QCOMPARE(opens.size(), 2);
        // The open call starts with the input path before "|" and, for a.mp3, ends with a .wav
        // name.
        QVERIFY(opens[0].startsWith("open " + a + "|") && opens[0].endsWith(".wav"));
        QVERIFY(opens[1].startsWith("open " + c + "|"));
        QVERIFY(!r.decoder.isBusy());
        verifyRestored(r);
        QVERIFY(leftovers(dir).isEmpty());
    }

    // A corrupted decode must keep the existing a.wav and leave no partial file; a second run on a
    // text file must fail too and leave the decoder free.
    void decodingProgressAndFailures()
    {
        QTemporaryDir dir;
        Rig r;
        const QString a = dir.filePath("a.mp3"), out = dir.filePath("a.wav");
        QVERIFY(makeMp3(a, 1.0));
        QVERIFY(test::writeFile(out, "precious"));
        r.add(a);
        r.decoder.manualStarts = 1;
        r.decoder.corruptOutput = true;
        QString caption;
        int max = -1;
        QTimer::singleShot(0, [&] {
            // The bar's maximum counts frames, so a one-second MP3 gives more than 30.
            max = r.controls.progressMax();
            // 19 frames is still under one second of the one-second file, hence the caption "0 / 1
            // seconds done".
            r.decoder.sendProgress(19);
            QTimer::singleShot(10, [&] {
                caption = r.controls.statusText();
                r.decoder.finish(true);
            });
        });
        r.decoding.run();
        QVERIFY(max > 30); // frames of one second
        QCOMPARE(caption, QStringLiteral("0 / 1 seconds done"));
        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, conversion::texts::kDecodingFailed);
        QCOMPARE(test::fileContents(out), QByteArray("precious"));
        QVERIFY(leftovers(dir).isEmpty());
        verifyRestored(r);

        // Not MPEG audio: the player cannot open it.
        r.messages.clear();
        QVERIFY(test::writeFile(dir.filePath("t.txt"), "hello"));
        // Empties the list so the text file is the only entry of the second run.
        r.list.clear();
        r.add(dir.filePath("t.txt"));
        r.decoding.run();
        QCOMPARE(r.messages.shown().size(), 1);
        QVERIFY(!r.decoder.isBusy()); // a later Play does not wait for it
        QVERIFY(!QFile::exists(dir.filePath("t.wav")));
    }

    // A playback started from the menu while a file is decoded plays alongside: every selected
    // entry is decoded, the run does not wait for the song, and the status band shows the
    // run's progress until the run is over, then the song's again.
    void playDuringDecodingDecodesEveryEntry_data()
    {
        QTest::addColumn<bool>("wavPlayback");
        QTest::newRow("WAV playback") << true;
        QTest::newRow("MP3 playback") << false;
    }
    // While a.mp3's decode is held, the test starts the unselected tune, feeds both the song and
    // the run progress, and reads the band before releasing the decode.
    void playDuringDecodingDecodesEveryEntry()
    {
        QFETCH(bool, wavPlayback);
        QTemporaryDir dir;
        Rig r;
        const QString a = dir.filePath("a.mp3"), b = dir.filePath("b.mp3"),
                      tune = dir.filePath(wavPlayback ? "t.wav" : "t.mp3");
        QVERIFY(makeMp3(a, 1.0));
        QVERIFY(makeMp3(b, 0.5));
        if (wavPlayback)
            QVERIFY(test::writeSineWav(tune, 44100, 2, 0.5));
        else
            QVERIFY(makeMp3(tune, 2.0));
        r.add(a);
        r.add(b);
        // Kept unselected so the decoding run does not take it as an entry to convert.
        const int tuneIndex = r.add(tune, false);
        r.list.setCurrentIndex(0);
        r.decoder.manualStarts = 1; // a.mp3's decode waits for the test

        bool playing = false, stillDecoding = false, bandIsTheRuns = false;
        QString caption;
        QTimer::singleShot(0, [&] {
            // The tune must be current for play to pick it; the run continues with its own list of
            // entries.
            r.list.setCurrentIndex(tuneIndex);
            r.transport.play(); // "&Play" from the menu
            playing = r.state.playback.playing != state::Playing::Nothing &&
                      (wavPlayback ? r.transport.waveTimerActive() : r.state.playback.mp3Playing());
            stillDecoding = r.decoder.isBusy();
            if (wavPlayback) {
                // Advances the rig's clock and ticks the wave timer, so a WAV playback would
                // update the band if it owned it.
                r.clock.advance(1500);
                r.transport.waveTick();
            } else {
                r.player.sendProgress(30);
            }
            // Sent after the song's progress, so the 10 ms later caption must still be the run's:
            // 19 frames of a.mp3 give "0 / 1 seconds done".
            r.decoder.sendProgress(19);
            QTimer::singleShot(10, [&] {
                caption = r.controls.statusText();
                bandIsTheRuns = r.controls.progressVisible() && r.controls.statusTextVisible() &&
                                !r.controls.positionBarVisible();
                for (state::Command command : state::kAllCommands)
                    bandIsTheRuns = bandIsTheRuns && !r.controls.buttonEnabled(command);
                r.decoder.finish(true);
            });
        });
        // Ends the song should the run wait for it, so that the test fails instead of hanging.
        bool heldBySong = false;
        // Fires only if run() is still going after 20 s, records that, and stops the song so run()
        // can return and the test fails rather than hangs.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [&] {
            heldBySong = r.decoding.isRunning();
            r.transport.stop();
        });
        guard.start(20000);
        r.decoding.run();
        guard.stop();

        QVERIFY(playing);
        QVERIFY(stillDecoding);
        QCOMPARE(caption, QStringLiteral("0 / 1 seconds done"));
        QVERIFY(bandIsTheRuns);
        QVERIFY(!heldBySong);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.decoding.lastFailure()));
        QVERIFY(QFile::exists(dir.filePath("a.wav")));
        QVERIFY(QFile::exists(dir.filePath("b.wav")));
        QVERIFY(leftovers(dir).isEmpty());
        verifyRestored(r);

        // The song plays on, and the band follows it again.
        QVERIFY(r.state.playback.playing != state::Playing::Nothing);
        // Once the run has ended, the band belongs to the song again: the next wave tick or player
        // progress sets the caption, and the position bar returns in place of the progress bar.
        if (wavPlayback) {
            QVERIFY(r.transport.waveTimerActive());
            r.clock.advance(1500);
            r.transport.waveTick();
            QCOMPARE(r.controls.statusText(), QStringLiteral("3 / 183 seconds"));
        } else {
            QVERIFY(r.state.playback.mp3Playing());
            r.player.sendProgress(60);
            // QTRY_COMPARE keeps processing events until the caption matches or the timeout
            // passes, since the player's progress does not show up at once after sendProgress.
            QTRY_COMPARE(r.controls.statusText(), QStringLiteral("1 / 2 seconds"));
        }
        QVERIFY(r.controls.positionBarVisible() && !r.controls.progressVisible());
        r.transport.stop();
    }

    // An MP3 playback from the menu that ends while a run works on a file gives up its flags
    // only: the run's display, its disabled buttons and its busy flag stay.
    void playbackEndingDuringARunLeavesTheRunItsDisplay_data()
    {
        QTest::addColumn<bool>("decode");
        QTest::newRow("encoding run") << false;
        QTest::newRow("decoding run") << true;
    }
    // An MP3 song started and finished while a run holds its file may clear only the playback
    // flags; the caption, the hidden position bar, the disabled controls and the busy encoder or
    // decoder stay as the run left them.
    void playbackEndingDuringARunLeavesTheRunItsDisplay()
    {
        QFETCH(bool, decode);
        QTemporaryDir dir;
        Rig r;
        r.storeSettings("9", "2");
        const QString input = dir.filePath(decode ? "a.mp3" : "a.wav"), tune = dir.filePath("t.mp3");
        QVERIFY(decode ? makeMp3(input, 0.5) : test::writeSineWav(input, 44100, 2, 0.5));
        QVERIFY(makeMp3(tune, 0.5));
        r.add(input);
        const int tuneIndex = r.add(tune, false);
        r.list.setCurrentIndex(0);
        if (decode)
            r.decoder.manualStarts = 1;
        else
            r.encoder.manualStarts = 1;

        QString captionBefore, captionAfter;
        bool flagsCleared = false, displayKept = false, stillBusy = false;
        QTimer::singleShot(0, [&] {
            // Progress for the held file before the song starts: 3 of 8 reads "38 % encoded", and
            // 10 frames of the half-second MP3 read "0 / 0 seconds done".
            if (decode)
                r.decoder.sendProgress(10);
            else
                r.encoder.sendProgress(3);
            QTimer::singleShot(10, [&] {
                captionBefore = r.controls.statusText();
                r.list.setCurrentIndex(tuneIndex);
                r.transport.play();
                r.player.sendProgress(30);
                // Finishing the player clears the playback flags; the nested 10 ms timer lets that
                // land before the band is read.
                r.player.finish(true); // the song is over
                QTimer::singleShot(10, [&] {
                    captionAfter = r.controls.statusText();
                    flagsCleared = r.state.playback.playing == state::Playing::Nothing;
                    displayKept = r.controls.progressVisible() && r.controls.statusTextVisible() &&
                                  !r.controls.positionBarVisible() && !r.controls.listEnabled();
                    for (state::Command command : state::kAllCommands)
                        displayKept = displayKept && !r.controls.buttonEnabled(command);
                    stillBusy = decode ? r.decoder.isBusy() : r.encoder.isBusy();
                    if (decode)
                        r.decoder.finish(true);
                    else
                        r.encoder.finish(true);
                });
            });
        });
        // Both branches are void calls, so the conditional only picks which run to start.
        decode ? r.decoding.run() : r.encoding.run();

        QCOMPARE(captionBefore, QString(decode ? "0 / 0 seconds done" : "38 % encoded"));
        QCOMPARE(captionAfter, captionBefore);
        QVERIFY(flagsCleared);
        QVERIFY(displayKept);
        QVERIFY(stillBusy);
        QVERIFY2(r.messages.shown().isEmpty(),
                 qPrintable(decode ? r.decoding.lastFailure() : r.encoding.lastFailure()));
        QVERIFY(QFile::exists(dir.filePath(decode ? "a.wav" : "a.mp3")));
        verifyRestored(r);
    }
};

// Runs the tests with a QCoreApplication, so no GUI is created; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConversionRuns)
#include "test_conversion_runs.moc"
