// The runs and the transport with the real player, encoder and wave-audio device.
#include "EngineRig.h"
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "ToolRun.h"
#include "conversion/ConversionTexts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sndfile.h>

#include <cmath>
#include <tuple>
#include <vector>

using namespace tf;
using namespace tf::engine;

namespace {

using Rig = test::AudibleEngineRig;

// Runs ffprobe on the first audio stream and prints only the value of one stream entry, with no
// key. It waits at most 30 seconds and returns the trimmed output, so a missing tool or stream
// gives an empty string and the comparisons against it fail.
QString probe(const QString& path, const QString& entry)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entry, "-of",
                        "default=nw=1:nk=1", path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What readWav finds in a WAV file: frames per channel, sample rate and an estimated tone
// frequency. All zero when the file cannot be opened.
struct Sound
{
    sf_count_t frames = 0;
    int rate = 0;
    double frequency = 0;
};

// Reads the whole file with libsndfile as interleaved floats, frames times channels of them, and
// closes it before estimating. If the open fails, the Sound stays all zero, so a later check of
// rate or length fails rather than reading garbage.
Sound readWav(const QString& path)
{
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    std::vector<float> pcm(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, pcm.data(), info.frames);
    sf_close(f);
    return {
        info.frames, info.samplerate,
        test::estimateFrequency(pcm.data(), static_cast<long>(info.frames), info.channels, info.samplerate)};
}

} // namespace

class TestConversionEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    // The bitrate and rate rows are stored as the settings window's row strings. kbps is what
    // ffprobe prints, in bits per second. For example, rows "1" and "1" on a 44.1 kHz stereo input
    // should give 32000 and a 22050 Hz output.
    void encodeAndDecodeTones_data()
    {
        QTest::addColumn<QString>("bitrateRow");
        QTest::addColumn<QString>("rateRow");
        QTest::addColumn<int>("inputRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("kbps");
        QTest::addColumn<int>("outputRate");
        QTest::newRow("32k 22kHz stereo") << "1"
                                          << "1" << 44100 << 2 << "32000" << 22050;
        QTest::newRow("160k 44kHz mono from 48k") << "10"
                                                  << "2" << 48000 << 1 << "160000" << 44100;
        // MPEG-2 with a length frame: its encoder delay and padding are cut off when decoding.
        QTest::newRow("160k 22kHz mono from 8k") << "10"
                                                 << "1" << 8000 << 1 << "160000" << 22050;
    }
    // Encodes one 1.5-second tone, checks the MP3's rate and bitrate, then decodes that MP3 back.
    // The decoded WAV takes the source's name, so readWav reads the decoder's output and not the
    // original.
    void encodeAndDecodeTones()
    {
        QFETCH(QString, bitrateRow);
        QFETCH(QString, rateRow);
        QFETCH(int, inputRate);
        QFETCH(int, channels);
        QFETCH(QString, kbps);
        QFETCH(int, outputRate);
        QTemporaryDir dir;
        Rig r;
        r.storeSettings(bitrateRow, rateRow);
        const QString wav = dir.filePath("tone one.wav");
        QVERIFY(test::writeSineWav(wav, inputRate, channels, 1.5, 440.0));
        r.add(wav);
        r.encoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        const QString mp3 = dir.filePath("tone one.mp3");
        QCOMPARE(probe(mp3, "sample_rate"), QString::number(outputRate));
        QCOMPARE(probe(mp3, "bit_rate"), kbps);

        // And back: the decoding run writes tone one.wav over the source, from the MP3.
        Rig d;
        d.add(mp3);
        d.decoding.run();
        QVERIFY2(d.messages.shown().isEmpty(), qPrintable(d.decoding.lastFailure()));
        const Sound back = readWav(wav);
        QCOMPARE(back.rate, outputRate);
        // Without a length frame in the MP3 (LAME leaves it out at 32 kbit/s and 22 kHz, as
        // the frames are too small to hold it) the codec delay stays in the decoded sound.
        const double seconds = double(back.frames) / back.rate;
        QVERIFY2(seconds > 1.47 && seconds < 1.5 + 0.1, qPrintable(QString::number(seconds)));
        QVERIFY(qAbs(back.frequency - 440.0) < 5.0);
        // No part file of either run is left behind, hidden ones included.
        QVERIFY(QDir(dir.path()).entryList({"*tfpart*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // One decoding run over MP3 files of every MPEG version (1, 2, 2.5), mono and joint
    // stereo, made by libmp3lame: each WAV file holds the mpg123 tool's PCM, sample for sample.
    void decodingRunGivesTheToolsPcmForEveryMpegVersion()
    {
        using Mode = test::Mp3Encoding::Mode;
        // Five rates times two channel modes give ten MP3 files, named like "48 kHz m", and all of
        // them are decoded by a single run.
        QTemporaryDir dir;
        Rig d;
        QStringList names;
        for (const auto& [rate, hz] :
             {std::pair{"48", 48000}, {"22.05", 22050}, {"16", 16000}, {"11.025", 11025}, {"8", 8000}}) {
            for (const auto& [mode, letter] : {std::pair{Mode::Mono, "m"}, {Mode::JointStereo, "j"}}) {
                const QString name =
                    QStringLiteral("%1 kHz %2").arg(QLatin1String(rate), QLatin1String(letter));
                QVERIFY(test::writeSineMp3(dir.filePath(name + ".mp3"), test::Tone{1.0, 44100, 2},
                                           test::Mp3Encoding().resampledTo(hz).in(mode)));
                d.add(dir.filePath(name + ".mp3"));
                names << name;
            }
        }
        d.decoding.run();
        QVERIFY2(d.messages.shown().isEmpty(), qPrintable(d.decoding.lastFailure()));
        // The 16-bit samples together with rate and channels. The whole tuple is compared, so a
        // format difference fails as well as a sample difference. An unreadable file gives an
        // empty sample vector.
        const auto pcm = [](const QString& path) {
            SF_INFO info{};
            SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
            std::vector<short> samples(f ? size_t(info.frames * info.channels) : 0);
            if (f) {
                sf_readf_short(f, samples.data(), info.frames);
                sf_close(f);
            }
            return std::make_tuple(info.samplerate, info.channels, samples);
        };
        for (const QString& name : names) {
            // One tool.wav is written again for each name before the comparison, so only the
            // current file's output is compared.
            const QString theirs = dir.filePath("tool.wav");
            QCOMPARE(QProcess::execute("mpg123", {"-q", "-w", theirs, dir.filePath(name + ".mp3")}), 0);
            const auto ours = pcm(dir.filePath(name + ".wav"));
            // Without this check, two unreadable files would compare equal as empty tuples.
            QVERIFY2(!std::get<2>(ours).empty(), qPrintable(name));
            QVERIFY2(ours == pcm(theirs), qPrintable(name));
        }
    }

    // A text file named as audio. The encoding run shows one message. The decoding run adds a
    // second one with the decoding text, and neither run leaves a file beside d.txt or starts
    // playback.
    void notAudioEndsInTheMessage()
    {
        QTemporaryDir dir;
        Rig r;
        const QString txt = dir.filePath("d.txt");
        QFile f(txt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is text, not sound");
        f.close();
        r.add(txt);
        r.encoding.run();
        QCOMPARE(r.messages.shown().size(), 1);
        r.decoding.run();
        QCOMPARE(r.messages.shown().size(), 2);
        QCOMPARE(r.messages.shown()[1].text, conversion::texts::kDecodingFailed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"d.txt"}));
        QCOMPARE(r.state.playback.playing, state::Playing::Nothing);
    }

    // Files named .mp3 that hold no MPEG audio (AAC, WAV, other data with a chance sync word):
    // Play ends as for a file the player cannot open, with no sound at the output; the
    // decoding run stops with its message and writes nothing.
    void misnamedFilesAreRefused()
    {
        // The test records what reaches the PulseAudio sink, so it needs a reachable server.
        if (!test::toolSucceeds(QStringLiteral("pactl"), {QStringLiteral("info")}))
            QSKIP("No PulseAudio server reachable: run under scripts/with-pulse.sh");
        QTemporaryDir dir;
        QString error;
        const std::vector<test::MisnamedFile> files = test::writeMisnamedMp3Files(dir.path(), &error);
        QVERIFY2(!files.empty(), qPrintable(error));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

        // The recording spans every file, with 300 ms before the first and after the last, so
        // sound at the start or in the tail is caught too.
        test::SinkRecorder rec;
        QVERIFY(rec.start());
        QTest::qWait(300);
        for (const test::MisnamedFile& file : files) {
            const QByteArray what = file.what.toUtf8();
            // A fresh rig for each file, so messages().size() counts only this file's message.
            Rig r;
            r.add(file.path);
            r.transport.play();
            QTRY_COMPARE_WITH_TIMEOUT(r.state.playback.playing, state::Playing::Nothing, 5000);
            QVERIFY2(!r.controls.positionBarVisible() && !r.controls.statusTextVisible(), what.constData());
            QVERIFY2(!r.state.playback.mp3Playing(), what.constData());

            r.decoding.run();
            QVERIFY2(r.messages.shown().size() == 1, what.constData());
            QCOMPARE(r.messages.shown()[0].text, conversion::texts::kDecodingFailed);
        }
        QTest::qWait(300);
        const std::vector<float> heard = rec.stop();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

        // Other tests may play their tones into the same sink meanwhile: what must not be there
        // is noise, loud and crossing zero far more often than any tone does.
        const size_t window = 4410;
        for (size_t at = 0; at + window <= heard.size(); at += window) {
            double energy = 0;
            int crossings = 0;
            for (size_t i = at; i < at + window; ++i) {
                energy += double(heard[i]) * heard[i];
                // A sign change between neighbours within the window. The window's first sample
                // has no neighbour inside it.
                crossings += i > at && (heard[i] < 0) != (heard[i - 1] < 0);
            }
            const double rms = std::sqrt(energy / window);
            const double crossingRate = double(crossings) / window;
            // A window fails only when it is both loud and fast-crossing. A 440 Hz tone crosses
            // about 88 times in 4410 samples, a rate near 0.02, so tones of other tests pass.
            QVERIFY2(rms < 0.05 || crossingRate < 0.2,
                     qPrintable(QStringLiteral("noise at %1 s: RMS %2, zero crossings %3 a sample")
                                    .arg(double(at) / 44100)
                                    .arg(rms)
                                    .arg(crossingRate)));
        }
    }

    // Even a WAV of zero seconds produces a non-empty MP3.
    void emptyWavIsStillWritten()
    {
        QTemporaryDir dir;
        Rig r;
        const QString wav = dir.filePath("empty.wav");
        QVERIFY(test::writeSineWav(wav, 44100, 2, 0.0));
        r.add(wav);
        r.encoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        QVERIFY(QFileInfo(dir.filePath("empty.mp3")).size() > 0);
    }

    // An MP3 playback started from the menu while the run decodes: both files are decoded
    // whole, and the run is over while the song still plays.
    void playDuringDecodingDecodesEveryEntry()
    {
        // Makes the two MP3s with an encoding run first. It then removes the WAVs, so any WAV
        // found afterwards comes from the decoding run.
        QTemporaryDir dir;
        Rig r;
        const QString a = dir.filePath("long.wav"), b = dir.filePath("short.wav");
        QVERIFY(test::writeSineWav(a, 44100, 2, 20.0));
        QVERIFY(test::writeSineWav(b, 44100, 2, 1.0));
        r.add(a);
        r.add(b);
        r.encoding.run();
        QVERIFY(r.messages.shown().isEmpty());
        QFile::remove(a);
        QFile::remove(b);
        const QString tune = dir.filePath("tune.mp3");
        QVERIFY(QFile::copy(dir.filePath("long.mp3"), tune));

        Rig d;
        d.add(dir.filePath("long.mp3"));
        d.add(dir.filePath("short.mp3"));
        const int tuneIndex = d.add(tune, false);
        d.list.setCurrentIndex(0);
        bool playedDuringDecode = false;
        // A zero-delay timer fires only once the run's event loop spins, so Play comes while the
        // run is at work. The flag records, at that moment, that a file is in work and that the
        // MP3 plays.
        QTimer::singleShot(0, [&] {
            d.list.setCurrentIndex(tuneIndex);
            d.transport.play(); // "&Play" from the menu, while long.mp3 is decoded
            playedDuringDecode = d.decoding.fileInWork() && d.state.playback.mp3Playing();
        });
        d.decoding.run();
        QVERIFY(playedDuringDecode);
        QVERIFY2(d.messages.shown().isEmpty(), qPrintable(d.decoding.lastFailure()));
        // Each decoded file is within 0.1 seconds of its tone's length, so playback did not cut
        // the decoding short.
        QVERIFY(qAbs(double(readWav(a).frames) / 44100 - 20.0) < 0.1);
        QVERIFY(qAbs(double(readWav(b).frames) / 44100 - 1.0) < 0.1);
        QVERIFY(QDir(dir.path()).entryList({"*tfpart*"}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(d.state.playback.mp3Playing()); // the tune plays on
        d.transport.stop();
        QTRY_COMPARE(d.state.playback.playing, state::Playing::Nothing);
    }

    // Encodes a 3-second tone, then plays the MP3 and checks that the position bar moves and the
    // status line shows the 3-second length before Stop ends playback.
    void playMp3ThenStop()
    {
        QTemporaryDir dir;
        Rig r;
        const QString wav = dir.filePath("t.wav");
        QVERIFY(test::writeSineWav(wav, 44100, 2, 3.0));
        r.add(wav);
        r.encoding.run();
        QVERIFY(r.messages.shown().isEmpty());
        r.add(dir.filePath("t.mp3"), false);
        r.transport.play();
        QVERIFY(r.state.playback.mp3Playing());
        QVERIFY(r.controls.positionMax() > 100);
        QTRY_VERIFY_WITH_TIMEOUT(r.controls.position() > 0, 3000);
        QVERIFY(r.controls.statusText().endsWith(" / 3 seconds"));
        r.transport.stop();
        QTRY_COMPARE(r.state.playback.playing, state::Playing::Nothing);
        QVERIFY(!r.controls.positionBarVisible() && !r.state.playback.mp3Playing());
    }

    // Plays a 1.25-second WAV to its end. Once the wave timer has stopped, the status text is
    // empty while the device stays open.
    void playWavToItsEnd()
    {
        QTemporaryDir dir;
        Rig r;
        const QString wav = dir.filePath("short tone.wav");
        QVERIFY(test::writeSineWav(wav, 44100, 2, 1.25));
        r.add(wav);
        r.transport.setLocale(QLocale::c());
        r.transport.play();
        QCOMPARE(r.controls.statusText(), QStringLiteral("0 / 1.25 Sekunden"));
        QTRY_COMPARE_WITH_TIMEOUT(r.controls.statusText(), QStringLiteral("1 / 1 seconds"), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!r.transport.waveTimerActive(), 2000);
        QCOMPARE(r.controls.statusText(), QString());
        QVERIFY(r.device.isOpen()); // until the next Stop or Play
        r.transport.stop();
        QVERIFY(!r.device.isOpen());
        QCOMPARE(r.state.playback.playing, state::Playing::Nothing);
    }
};

// Builds a main function on a QCoreApplication that runs every private slot of the test class. The
// moc include that follows is needed because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestConversionEndToEnd)
#include "test_conversion_e2e.moc"
