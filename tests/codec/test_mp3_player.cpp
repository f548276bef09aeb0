#include "CodecTestSupport.h"
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"

#include "Mp3PlayerToFile.h"
#include "codec/Mp3Player.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf::codec;
using namespace tf::test;

namespace {

// Frames as ffmpeg counts them (the info frame is not an audio frame).
int ffprobeFrames(const QString& mp3)
{
    QByteArray out;
    if (runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), mp3},
                &out) != 0)
        return -1;
    return out.trimmed().split(',').value(0).toInt();
}

} // namespace

class TestMp3Player : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString cbr_; // 3 s, 440 Hz, 128 kbit/s, 44.1 kHz stereo, by our encoder
    QString vbr_; // 3 s by libmp3lame, VBR

private slots:
    void initTestCase()
    {
        const QString wav = dir_.filePath(QStringLiteral("tone.wav"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 3.0, 440));
        cbr_ = dir_.filePath(QStringLiteral("cbr tone.mp3"));
        QVERIFY(encodeFile(wav, cbr_, 128000, false).isEmpty());
        vbr_ = dir_.filePath(QStringLiteral("vbr tone.mp3"));
        QVERIFY(writeMp3FromSound(wav, vbr_, Mp3Encoding().vbr(2)));
    }

    void measuresCbrAndVbrFiles()
    {
        for (const QString& file : {cbr_, vbr_}) {
            Mp3PlayerToFile player(tf::platform::silentAudioOutputFactory());
            QVERIFY(player.open(file, QString()).ok());
            QCOMPARE(player.frameCount(), ffprobeFrames(file));
            QVERIFY(qAbs(player.msPerFrame() - 26.1224f) < 0.001f);
            QVERIFY2(qAbs(player.lengthMs() - 3000) <= 2, qPrintable(QString::number(player.lengthMs())));
        }
    }

    // The shared MPEG files: exact frame counts where the stream is clean, the mpg123 tool's
    // PCM from every file that decodes, and for every file (broken, truncated, not MPEG at
    // all) an end event and no crash.
    void sharedFilesCountAndEnd()
    {
        const QString data = sharedTestData();
        if (data.isEmpty())
            QSKIP("Shared test files absent (TUNEFOLD_TESTDATA): frame counts of real files not checked");
        QFile tsv(data + QStringLiteral("/mpeg/expected.tsv"));
        QVERIFY(tsv.open(QIODevice::ReadOnly));
        const QList<QByteArray> header = tsv.readLine().trimmed().split('\t');
        const auto col = [&](const char* name) { return int(header.indexOf(QByteArray(name))); };
        int checked = 0;
        int compared = 0;
        while (!tsv.atEnd()) {
            const QList<QByteArray> row = tsv.readLine().split('\t');
            const QString path = data + QLatin1Char('/') + QString::fromUtf8(row.at(col("file")));
            const QByteArray toolSays = row.at(col("mpg123"));
            const QString out = dir_.filePath(QStringLiteral("shared.wav"));
            Mp3PlayerToFile player;
            const bool opened = player.open(path, out).ok();
            const bool clean = row.at(col("resyncs")) == "0" && row.at(col("last_frame_truncated")) == "0" &&
                               row.at(col("junk_before_first_frame")) == "0" && row.at(col("layer")) == "3" &&
                               toolSays.endsWith("frames=" + row.at(col("audio_frames")));
            if (clean && opened) {
                QVERIFY2(player.frameCount() == row.at(col("audio_frames")).toInt(), qPrintable(path));
                ++checked;
            }
            QSignalSpy ended(&player, &Mp3Player::ended);
            player.start();
            QVERIFY2(ended.wait(10000), qPrintable(path));
            QCOMPARE(endedResult(ended.at(0)).ok(), opened && endedResult(ended.at(0)).ok());
            if (!opened)
                QVERIFY(!endedResult(ended.at(0)).reason().isEmpty());
            // What decodes gives the tool's PCM, MPEG-2 and 2.5 included. Not compared: junk
            // before the first frame (the tool gives up sooner), and a length frame that promises
            // more frames than the file holds (a cut-off or spliced file), whose trim of the
            // encoder delay the frame scan gives up: the WAV file then holds every decoded sample,
            // as many as the decoding run's output check counts, where the tool still trims.
            const bool promisesMore =
                row.at(col("vbr_header_frames")).toInt() > row.at(col("audio_frames")).toInt();
            if (endedResult(ended.at(0)).ok() && row.at(col("junk_before_first_frame")) == "0" &&
                !promisesMore) {
                const QString theirs = dir_.filePath(QStringLiteral("theirs.wav"));
                QCOMPARE(runTool(QStringLiteral("mpg123"),
                                 {QStringLiteral("-q"), QStringLiteral("-w"), theirs, path}),
                         0);
                const Pcm a = readSound(out);
                const Pcm b = readSound(theirs);
                QVERIFY2(a.ok && b.ok && a.samples == b.samples, qPrintable(path));
                ++compared;
            }
            QFile::remove(out);
        }
        QVERIFY(checked >= 20);
        QVERIFY(compared >= 60);
    }

    void endsAfterAFileThatCannotBeOpened_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("output");
        QTest::newRow("missing, play") << QByteArray() << false << QString();
        QTest::newRow("missing, decode") << QByteArray() << false << QStringLiteral("out.wav");
        QTest::newRow("empty") << QByteArray() << true << QString();
        QTest::newRow("text") << QByteArray("hello, this is text and no MPEG audio at all\n") << true
                              << QStringLiteral("out.wav");
        QTest::newRow("zeros") << QByteArray(100000, '\0') << true << QString();
    }
    void endsAfterAFileThatCannotBeOpened()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("bad \"name\"\n.mp3"));
        if (exists) {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Mp3PlayerToFile player(tf::platform::silentAudioOutputFactory());
        QVERIFY(!player.open(in, output.isEmpty() ? QString() : dir.filePath(output)).ok());
        QSignalSpy ended(&player, &Mp3Player::ended);
        player.start();
        QCOMPARE(ended.count(), 0); // queued, never inside start()
        QVERIFY(ended.wait(5000));
        QCOMPARE(endedResult(ended.at(0)).ok(), false);
        QVERIFY(!endedResult(ended.at(0)).reason().isEmpty());
        QVERIFY(!player.isBusy());
        QCOMPARE(filesIn(dir.path()).size(), exists ? 1 : 0);
    }

    // Decoding gives the same PCM, sample for sample, as the mpg123 tool, for every MPEG
    // version (1, 2, 2.5), each of their sample rates, mono and stereo, CBR and VBR.
    void decodesLikeTheMpg123Tool_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("ours, 44.1 kHz CBR") << cbr_;
        QTest::newRow("lame, 44.1 kHz VBR") << vbr_;
        const QString wav = dir_.filePath(QStringLiteral("tone.wav"));
        using Mode = Mp3Encoding::Mode;
        for (const auto& [rate, hz] : {std::pair{"48", 48000},
                                       {"32", 32000},
                                       {"24", 24000},
                                       {"22.05", 22050},
                                       {"16", 16000},
                                       {"12", 12000},
                                       {"11.025", 11025},
                                       {"8", 8000}}) {
            for (const auto& [mode, modeName] :
                 {std::pair{Mode::Mono, "mono"}, {Mode::JointStereo, "joint stereo"}}) {
                const QString name =
                    QStringLiteral("lame %1 kHz %2").arg(QLatin1String(rate), QLatin1String(modeName));
                const QString mp3 = dir_.filePath(name + QStringLiteral(".mp3"));
                if (!QFile::exists(mp3) &&
                    !writeMp3FromSound(wav, mp3, Mp3Encoding().resampledTo(hz).in(mode)))
                    QFAIL("libmp3lame could not make a fixture");
                QTest::newRow(qPrintable(name)) << mp3;
            }
        }
    }
    void decodesLikeTheMpg123Tool()
    {
        QFETCH(QString, file);
        const QString ours = dir_.filePath(QStringLiteral("ours.wav"));
        const QString theirs = dir_.filePath(QStringLiteral("theirs.wav"));
        Mp3PlayerToFile player;
        QVERIFY(player.open(file, ours).ok());
        QSignalSpy progress(&player, &Mp3Player::progress);
        QSignalSpy ended(&player, &Mp3Player::ended);
        player.start();
        QVERIFY(ended.wait(30000));
        QVERIFY(endedResult(ended.at(0)).ok());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), player.frameCount());
        for (const auto& args : progress)
            QVERIFY(args.at(0).toInt() <= player.frameCount());
        QCOMPARE(
            runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), theirs, file}), 0);
        // The canonical 44-byte PCM header, as the mpg123 tool writes it, which every simple
        // reader takes (no WAVE_FORMAT_EXTENSIBLE, no JUNK chunk).
        const QByteArray oursBytes = fileContents(ours);
        const QByteArray theirsBytes = fileContents(theirs);
        QCOMPARE(oursBytes.left(44), theirsBytes.left(44));
        QCOMPARE(oursBytes.mid(12, 8), QByteArray("fmt \x10\0\0\0", 8));
        QCOMPARE(oursBytes.mid(36, 4), QByteArray("data"));
        QCOMPARE(oursBytes.size(), theirsBytes.size());
        const Pcm a = readSound(ours);
        const Pcm b = readSound(theirs);
        QVERIFY(a.ok && b.ok);
        QCOMPARE(a.rate, b.rate);
        QCOMPARE(a.channels, b.channels);
        QCOMPARE(a.frames, b.frames);
        int differ = 0;
        for (size_t i = 0; i < a.samples.size(); ++i)
            differ += a.samples[i] != b.samples[i];
        QCOMPARE(differ, 0);
    }

    // A stopped or failed decode leaves no partial file and never harms an existing one.
    void stoppedOrFailedDecodeLeavesNothing()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("long.wav"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 300.0, 440));
        const QString mp3 = dir.filePath(QStringLiteral("long.mp3"));
        QVERIFY(encodeFile(wav, mp3, 32000, false).isEmpty());
        QFile::remove(wav);
        const QString out = dir.filePath(QStringLiteral("long.wav"));
        {
            QFile old(out);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("precious");
        }
        Mp3PlayerToFile player;
        QVERIFY(player.open(mp3, out).ok());
        QSignalSpy ended(&player, &Mp3Player::ended);
        player.start();
        QTest::qWait(30);
        player.stop();
        QVERIFY(ended.count() == 1 || ended.wait(5000));
        QCOMPARE(endedResult(ended.at(0)).ok(), false);
        QCOMPARE(fileContents(out), QByteArray("precious"));
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("long.mp3"), QStringLiteral("long.wav")}));

        // Into a folder that does not exist: a failure with a message, nothing written.
        QVERIFY(player.open(mp3, dir.filePath(QStringLiteral("missing/x.wav"))).ok());
        player.start();
        QVERIFY(ended.wait(5000));
        QCOMPARE(endedResult(ended.at(1)).ok(), false);
        QVERIFY(!endedResult(ended.at(1)).reason().isEmpty());
        QCOMPARE(filesIn(dir.path()).size(), 2);
    }

    // Playback at real-time pace: progress follows what is heard, pause holds it, stop ends.
    void playbackFollowsTheListener()
    {
        Mp3PlayerToFile player(tf::platform::silentAudioOutputFactory());
        QVERIFY(player.open(cbr_, QString()).ok());
        QSignalSpy progress(&player, &Mp3Player::progress);
        QSignalSpy ended(&player, &Mp3Player::ended);
        QElapsedTimer clock;
        clock.start();
        player.start();
        QCOMPARE(progress.count() + ended.count(), 0);
        QTest::qWait(1000);
        QVERIFY(progress.count() >= 3);
        // About one second heard (38 frames), not what was decoded ahead.
        const int heard = progress.last().at(0).toInt();
        QVERIFY2(heard >= 25 && heard <= 42, qPrintable(QString::number(heard)));

        player.togglePause();
        QVERIFY(player.isPaused());
        QTest::qWait(300);
        const int atPause = progress.last().at(0).toInt();
        QTest::qWait(600);
        QCOMPARE(progress.last().at(0).toInt(), atPause);
        player.togglePause();
        QVERIFY(ended.wait(5000));
        QVERIFY(endedResult(ended.at(0)).ok());
        QVERIFY2(clock.elapsed() >= 3700, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(progress.last().at(0).toInt(), player.frameCount());
        int last = 0;
        for (const auto& args : progress) {
            QVERIFY(args.at(0).toInt() >= last && args.at(0).toInt() <= player.frameCount());
            last = args.at(0).toInt();
        }

        // Stop: the end event follows, queued.
        QVERIFY(player.open(cbr_, QString()).ok());
        player.start();
        QTest::qWait(200);
        player.togglePause();
        player.stop();
        QCOMPARE(ended.count(), 1);
        QVERIFY(ended.wait(2000));
        QVERIFY(endedResult(ended.at(1)).ok());
        QVERIFY(!player.isBusy());
    }

    // Streams glued together from parts of different formats: the WAV file holds both parts in
    // the first part's format, the second converted; the record tells of it. Never a WAV of
    // garbled frames, and no part left out.
    void mixedFormatStreams()
    {
        QTemporaryDir dir;
        const auto make = [&](const char* name, int channels, bool half) {
            const QString wav = dir.filePath(QStringLiteral("part.wav"));
            const QString mp3 = dir.filePath(QString::fromLatin1(name));
            writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, channels, 1.0, 440);
            encodeFile(wav, mp3, 64000, half);
            QFile::remove(wav);
            return fileContents(mp3);
        };
        const QByteArray mono = make("mono.mp3", 1, false);
        const QByteArray stereo = make("stereo.mp3", 2, false);
        const QByteArray half = make("half.mp3", 2, true);
        QVERIFY(!mono.isEmpty() && !stereo.isEmpty() && !half.isEmpty());
        struct Glued
        {
            QByteArray data;
            int rate;
            int channels;
        };
        for (const Glued& glued : {Glued{mono + stereo, 44100, 1}, Glued{stereo + mono, 44100, 2},
                                   Glued{stereo + half, 44100, 2}}) {
            const QString in = dir.filePath(QStringLiteral("glued.mp3"));
            const QString out = dir.filePath(QStringLiteral("glued.wav"));
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(glued.data);
            f.close();
            Mp3PlayerToFile player;
            QVERIFY(player.open(in, out).ok());
            QSignalSpy ended(&player, &Mp3Player::ended);
            player.start();
            QVERIFY(ended.wait(10000));
            QVERIFY2(endedResult(ended.at(0)).ok(), qPrintable(endedResult(ended.at(0)).reason()));
            const Pcm pcm = readSound(out);
            QVERIFY(pcm.ok);
            QCOMPARE(pcm.rate, glued.rate);
            QCOMPARE(pcm.channels, glued.channels);
            // Both parts, the second converted to the first's format: two seconds, less the
            // first part's gapless cut.
            QVERIFY2(pcm.frames > long(1.9 * pcm.rate) && pcm.frames < long(2.2 * pcm.rate),
                     qPrintable(QString::number(pcm.frames)));
            const std::optional<tf::codec::DecodedStream> decoded = player.decoded();
            QVERIFY(decoded);
            QVERIFY(decoded->convertedFrames > 0);
            QCOMPARE(decoded->samples, qint64(pcm.frames));
            QVERIFY(decoded->notes().join(QString()).contains(QStringLiteral("converted")));
            QFile::remove(out);
        }
    }

    // Quick open/start/pause/stop cycles, as a user hammering the buttons: every start gets
    // exactly one end event and nothing deadlocks.
    void rapidCyclesEndEveryStart()
    {
        Mp3PlayerToFile player(tf::platform::silentAudioOutputFactory());
        QSignalSpy ended(&player, &Mp3Player::ended);
        const QString out = dir_.filePath(QStringLiteral("cycle.wav"));
        for (int i = 0; i < 20; ++i) {
            QVERIFY(player.open(i % 3 == 2 ? vbr_ : cbr_, i % 2 ? out : QString()).ok());
            player.start();
            QCOMPARE(player.open(cbr_, QString()).code(),
                     tf::codec::OpenFailure::Busy); // busy: left alone
            if (i % 4 == 1)
                player.togglePause();
            QTest::qWait(i % 5);
            player.stop();
            QTRY_COMPARE_WITH_TIMEOUT(ended.count(), i + 1, 3000);
            QVERIFY(!player.isBusy());
        }
        QTest::qWait(100);
        QCOMPARE(ended.count(), 20);
    }

    // A tone played by the player reaches the null sink's monitor.
    void playsThroughTheRealOutput()
    {
        if (!pulseReachable())
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("k.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("k.mp3"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1.5, 1000));
        QVERIFY(encodeFile(wav, mp3, 128000, false).isEmpty());

        SinkRecorder rec;
        QVERIFY(rec.start());
        QTest::qWait(300);
        Mp3PlayerToFile player;
        QVERIFY(player.open(mp3, QString()).ok());
        QSignalSpy ended(&player, &Mp3Player::ended);
        player.start();
        QVERIFY(ended.wait(10000));
        QVERIFY(endedResult(ended.at(0)).ok());
        QTest::qWait(300);
        const std::vector<float> loud = rec.stop();
        QVERIFY2(loud.size() > 44100, qPrintable(QString::number(loud.size())));
        // Other tests may play into the same sink meanwhile and a loaded machine may leave
        // gaps: the tone need only dominate what was captured.
        const long n = std::min<long>(long(loud.size()) - 4410, 44100);
        const double share = tf::test::toneShare(loud.data() + 4410, n, 1000, 44100);
        QVERIFY2(share > 0.3, qPrintable(QString::number(share)));
    }
};

QTEST_GUILESS_MAIN(TestMp3Player)
#include "test_mp3_player.moc"
