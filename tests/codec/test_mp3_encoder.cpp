/*
 * Checks the MP3 encoder from end to end on sine tones written to temporary folders. Each encoded
 * stream's first bytes are inspected for the frame header and the LAME length frame, and its rate,
 * bitrate and length are checked with ffprobe, mpg123 and MpegStream. Tones are decoded again with
 * the project's own player to test pitch, length and noise. Further tests cover refused inputs and
 * settings, the queued order and bounds of progress and end events, and what a stopped or failed
 * encode leaves on disk.
 */
#include "CodecTestSupport.h"
#include "TestAudio.h"
#include "TestFiles.h"

#include "Mp3EncoderToFile.h"
#include "Mp3PlayerToFile.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "codec/MpegStream.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

using namespace tf::codec;
using namespace tf::test;

// Lets EncoderSettings be stored in a QVariant, which QTest needs for a column of that type.
Q_DECLARE_METATYPE(tf::codec::EncoderSettings)

namespace {

// Decodes an MP3 with the project's player into a WAV file and reads it back.
Pcm decode(const QString& mp3, const QString& wav)
{
    // Opens the MP3 and writes its decode to the WAV path; any failure gives a default Pcm, which
    // callers check through pcm.ok.
    Mp3PlayerToFile player;
    if (!player.open(mp3, wav).ok())
        return {};
    // The spy is made before start() so the ended event cannot be missed; the run must end within
    // 60 s and report success.
    QSignalSpy ended(&player, &Mp3Player::ended);
    player.start();
    if (!ended.wait(60000) || !endedResult(ended.at(0)).ok())
        return {};
    return readSound(wav);
}

// Encodes with the settings given; the failure's reason, "" on success.
QString encodeWith(const QString& wav, const QString& mp3, const EncoderSettings& settings)
{
    Mp3EncoderToFile enc;
    // A failed prepare returns its reason at once, and the encoder is never started.
    if (const auto prepared = enc.prepare(wav, mp3); !prepared)
        return prepared.reason();
    // Only the settings that are present are passed on; absent ones keep the encoder's defaults.
    if (settings.bitrate)
        enc.setBitrate(*settings.bitrate);
    if (settings.sampleRateHz)
        enc.setSampleRate(*settings.sampleRateHz);
    if (settings.vbrQuality)
        enc.setVbrQuality(*settings.vbrQuality);
    if (settings.averageBitrate)
        enc.setAverageBitrate(*settings.averageBitrate);
    QSignalSpy ended(&enc, &Mp3Encoder::ended);
    enc.start();
    if (!ended.wait(60000))
        return QStringLiteral("no end event");
    // An empty reason means success, so an empty return is the success value.
    return endedResult(ended.at(0)).reason();
}

// At most the first bytes of the file; empty if it cannot be opened.
QByteArray head(const QString& path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

// Signal-to-residual ratio in dB of a tone: least-squares fit of a sine of that frequency to
// the first channel, the rest counting as noise and distortion (resampling artefacts included).
double toneSnrDb(const Pcm& pcm, double freq, long from, long count)
{
    // Sums for the 2×2 normal equations of y ≈ a·sin + b·cos over the window, with y the first
    // channel's samples.
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0, yy = 0;
    for (long i = from; i < from + count; ++i) {
        const double s = std::sin(2 * M_PI * freq * double(i) / pcm.rate);
        const double c = std::cos(2 * M_PI * freq * double(i) / pcm.rate);
        // Samples are interleaved, so i * channels is frame i's first channel.
        const double y = pcm.samples[size_t(i * pcm.channels)];
        ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c, yy += y * y;
    }
    const double det = ss * cc - sc * sc;
    // Cramer's rule on [ss sc; sc cc]·[a b] = [ys yc].
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    // For a least-squares fit this is the energy of the fitted sine, and yy - fitted is the
    // residual energy.
    const double fitted = a * ys + b * yc;
    // The floor of 1e-12 keeps an exact fit from dividing by zero.
    return 10 * std::log10(fitted / std::max(yy - fitted, 1e-12));
}

} // namespace

class TestMp3Encoder : public QObject
{
    Q_OBJECT
private slots:
    // Encode a tone, decode it again: rate, channels, length and pitch survive.
    void roundTrip_data()
    {
        QTest::addColumn<int>("bitrate");
        // "half" asks for 22050 Hz output instead of 44100 Hz.
        QTest::addColumn<bool>("half");
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("format");
        const int wav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        QTest::newRow("32k 44kHz stereo") << 32000 << false << 44100 << 2 << wav16;
        QTest::newRow("160k 44kHz stereo") << 160000 << false << 44100 << 2 << wav16;
        QTest::newRow("32k 22kHz mono") << 32000 << true << 44100 << 1 << wav16;
        QTest::newRow("160k 22kHz stereo") << 160000 << true << 44100 << 2 << wav16;
        QTest::newRow("48kHz in, 44kHz out") << 128000 << false << 48000 << 2 << wav16;
        QTest::newRow("8kHz in, 22kHz out") << 64000 << true << 8000 << 1 << wav16;
        QTest::newRow("8-bit unsigned")
            << 128000 << false << 44100 << 1 << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
        QTest::newRow("24-bit") << 128000 << false << 44100 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        QTest::newRow("32-bit") << 128000 << false << 44100 << 2 << (SF_FORMAT_WAV | SF_FORMAT_PCM_32);
        QTest::newRow("float") << 128000 << false << 44100 << 2 << (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        QTest::newRow("extensible 16-bit")
            << 128000 << false << 44100 << 2 << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_16);
        QTest::newRow("extensible float mono")
            << 96000 << true << 22050 << 1 << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT);
    }
    void roundTrip()
    {
        QFETCH(int, bitrate);
        QFETCH(bool, half);
        QFETCH(int, inRate);
        QFETCH(int, channels);
        QFETCH(int, format);
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("tone in.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("tone in.mp3"));
        // Two seconds of 440 Hz in the row's format, rate and channel count.
        QVERIFY(writeSine(wav, format, inRate, channels, 2.0, 440.0));
        const QString error = encodeFile(wav, mp3, bitrate, half);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // A LAME info frame leads the stream, so other players know the exact length.
        const QByteArray first = head(mp3, 200);
        QVERIFY(first.contains("Info") && first.contains("LAME"));
        // First frame header: MPEG-1 at 44.1 kHz, MPEG-2 at 22.05 kHz.
        QCOMPARE(quint8(first.at(0)), quint8(0xFF));
        // Bits 4 and 3 of the second header byte hold the MPEG version: 3 for MPEG-1 and 2 for
        // MPEG-2.
        QCOMPARE((quint8(first.at(1)) >> 3) & 3, half ? 2 : 3);

        QByteArray probe;
        QCOMPARE(runTool(QStringLiteral("ffprobe"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                          QStringLiteral("stream=sample_rate,bit_rate"), QStringLiteral("-of"),
                          QStringLiteral("csv=p=0"), mp3},
                         &probe),
                 0);
        // With csv=p=0 ffprobe prints "sample_rate,bit_rate" on one line, for example
        // "44100,128000".
        const QList<QByteArray> fields = probe.trimmed().split(',');
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(0).toInt(), half ? 22050 : 44100);
        QCOMPARE(fields.at(1).toInt(), bitrate);

        const Pcm pcm = decode(mp3, dir.filePath(QStringLiteral("back.wav")));
        QVERIFY(pcm.ok);
        const int outRate = half ? 22050 : 44100;
        QCOMPARE(pcm.rate, outRate);
        QCOMPARE(pcm.channels, channels);
        // Gapless: the decoded length matches the input's within a few milliseconds.
        QVERIFY2(std::abs(pcm.frames - 2 * outRate) <= outRate / 200,
                 qPrintable(QString::number(pcm.frames)));
        // The offset is channels * outRate / 4 samples, which skips the first quarter second of
        // the decode.
        const double freq = estimateFrequency(pcm.samples.data() + pcm.channels * outRate / 4, outRate,
                                              pcm.channels, outRate);
        QVERIFY2(std::abs(freq - 440.0) < 5.0, qPrintable(QString::number(freq)));
        // The fit spans one second starting at the same quarter-second mark.
        const double snr = toneSnrDb(pcm, 440.0, outRate / 4, outRate);
        // Clean through resampling and coding: measured 40 dB at 32 kbit/s, near 80 dB above.
        QVERIFY2(snr > 35.0, qPrintable(QString::number(snr)));
    }

    // Every bitrate at both rates, mono and stereo: one info frame leads the stream and gives
    // other decoders the exact length (the mpg123 tool trims to the input's sample count).
    void infoFrameAtEveryBitrate()
    {
        QTemporaryDir dir;
        const QString mono = dir.filePath(QStringLiteral("mono.wav"));
        const QString stereo = dir.filePath(QStringLiteral("stereo.wav"));
        QVERIFY(writeSine(mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0.5, 440));
        QVERIFY(writeSine(stereo, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5, 440));
        const QString mp3 = dir.filePath(QStringLiteral("out.mp3"));
        const QString back = dir.filePath(QStringLiteral("back.wav"));
        // Ten bitrates × two rates × two layouts make 40 encodes, each overwriting the same
        // out.mp3 and back.wav.
        for (int kbps : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160}) {
            for (bool half : {false, true}) {
                for (const QString& wav : {mono, stereo}) {
                    const QString what =
                        QStringLiteral("%1 kbit/s, half %2, %3").arg(kbps).arg(half).arg(wav);
                    QVERIFY2(encodeFile(wav, mp3, kbps * 1000, half).isEmpty(), qPrintable(what));
                    QFile f(mp3);
                    QVERIFY(f.open(QIODevice::ReadOnly));
                    const QByteArray all = f.readAll();
                    // The tag must lie within the first 40 bytes, inside the first frame, and the
                    // search from byte 40 must find no second one.
                    QVERIFY2(all.indexOf("Info") > 0 && all.indexOf("Info") < 40, qPrintable(what));
                    QVERIFY2(all.indexOf("Info", 40) < 0, qPrintable(what));
                    QCOMPARE(runTool(QStringLiteral("mpg123"),
                                     {QStringLiteral("-q"), QStringLiteral("-w"), back, mp3}),
                             0);
                    const Pcm pcm = readSound(back);
                    // A 0.5 s input is 22050 frames at 44.1 kHz and 11025 at 22.05 kHz; mpg123
                    // must come within 2 frames of that.
                    const long expected = half ? 11025 : 22050;
                    QVERIFY2(pcm.ok && std::abs(pcm.frames - expected) <= 2,
                             qPrintable(what + QStringLiteral(": ") + QString::number(pcm.frames)));
                }
            }
        }
    }

    // VBR, ABR, the bitrates beyond the window's and the input's own rate: each stream starts
    // with LAME's length frame (Xing for VBR and ABR, Info for CBR) that gives the mpg123 tool
    // the input's exact length.
    void encodingModes_data()
    {
        QTest::addColumn<int>("inRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<EncoderSettings>("settings");
        QTest::addColumn<int>("outRate");
        QTest::addColumn<bool>("vbr");
        // Builds settings from optionals, so each row sets only the modes it tests; an empty {}
        // leaves a field unset.
        const auto with = [](std::optional<qint32> cbr, std::optional<int> rate, std::optional<int> vbr,
                             std::optional<qint32> abr) {
            EncoderSettings s;
            s.bitrate = cbr;
            s.sampleRateHz = rate;
            s.vbrQuality = vbr;
            s.averageBitrate = abr;
            return s;
        };
        // This row sets both a CBR bitrate and VBR quality 0 and still expects a VBR stream with a
        // Xing tag.
        QTest::newRow("VBR 0 stereo") << 44100 << 2 << with(128000, {}, 0, {}) << 44100 << true;
        QTest::newRow("VBR 9 mono") << 44100 << 1 << with({}, {}, 9, {}) << 44100 << true;
        QTest::newRow("VBR 4 at 22 kHz") << 44100 << 2 << with({}, kHalfSampleRateHz, 4, {}) << 22050 << true;
        QTest::newRow("ABR 96") << 44100 << 2 << with({}, {}, {}, 96000) << 44100 << true;
        QTest::newRow("CBR 320") << 44100 << 2 << with(320000, {}, {}, {}) << 44100 << false;
        QTest::newRow("CBR 8 at 22 kHz mono")
            << 44100 << 1 << with(8000, kHalfSampleRateHz, {}, {}) << 22050 << false;
        // With kInputSampleRateHz the output keeps the input's rate, as the 48, 32 and 16 kHz rows
        // expect.
        QTest::newRow("48 kHz kept") << 48000 << 2 << with(192000, kInputSampleRateHz, {}, {}) << 48000
                                     << false;
        QTest::newRow("32 kHz kept, VBR")
            << 32000 << 1 << with({}, kInputSampleRateHz, 2, {}) << 32000 << true;
        QTest::newRow("16 kHz kept") << 16000 << 1 << with(64000, kInputSampleRateHz, {}, {}) << 16000
                                     << false;
    }
    void encodingModes()
    {
        QFETCH(int, inRate);
        QFETCH(int, channels);
        QFETCH(EncoderSettings, settings);
        QFETCH(int, outRate);
        QFETCH(bool, vbr);
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("in.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("out.mp3"));
        const QString back = dir.filePath(QStringLiteral("back.wav"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, inRate, channels, 1.0, 440));
        const QString error = encodeWith(wav, mp3, settings);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QByteArray first = head(mp3, 400);
        // The tag searched for depends on the row's mode: "Xing" for VBR and ABR, "Info" for CBR.
        const qsizetype tag = first.indexOf(vbr ? "Xing" : "Info");
        QVERIFY(tag > 0 && tag < 40);
        QVERIFY(first.indexOf("LAME") > tag);
        const auto stream = MpegStream::read(mp3);
        QVERIFY(stream);
        QCOMPARE(stream->firstAudio.sampleRate, outRate);
        QCOMPARE(stream->vbr, vbr);
        // Only a CBR stream must carry exactly the bitrate asked for.
        if (!vbr)
            QCOMPARE(stream->bitrate, *settings.bitrate);
        if (settings.averageBitrate) // ABR keeps near its average (a short tone takes less)
            QVERIFY2(stream->bitrate > *settings.averageBitrate / 2 &&
                         stream->bitrate < *settings.averageBitrate * 6 / 5,
                     qPrintable(QString::number(stream->bitrate)));
        QCOMPARE(runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), back, mp3}),
                 0);
        const Pcm pcm = readSound(back);
        QVERIFY(pcm.ok);
        QCOMPARE(pcm.rate, outRate);
        // The one-second tone must come back within 2 frames of outRate frames.
        QVERIFY2(std::abs(pcm.frames - outRate) <= 2, qPrintable(QString::number(pcm.frames)));
        // MpegStream's sample count must equal what mpg123 actually wrote.
        QCOMPARE(stream->samples(), qint64(pcm.frames));
    }

    // A bitrate the output rate's MPEG version lacks is refused, not taken to another.
    void bitrateTheRateLacksIsRefused()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("in.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("out.mp3"));
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.2, 440));
        EncoderSettings settings;
        settings.bitrate = 320000;
        settings.sampleRateHz = kHalfSampleRateHz;
        // MPEG-2's bitrate table tops out below 320 kbit/s; the exact message is compared, and no
        // output file may be created.
        QCOMPARE(encodeWith(wav, mp3, settings),
                 QStringLiteral("MP3 at 22050 Hz has no bitrate of 320 kbit/s"));
        QVERIFY(!QFile::exists(mp3));
    }

    void prepareRefusesWhatItCannotEncode_data()
    {
        // "kind" chooses what stands at the input path: nothing, a file holding "content", a
        // folder, or a three-channel WAV.
        QTest::addColumn<QByteArray>("content"); // "" + kind below
        QTest::addColumn<QString>("kind");
        QTest::addColumn<tf::codec::PrepareFailure>("expected");
        QTest::newRow("missing") << QByteArray() << "missing" << tf::codec::PrepareFailure::NotAudio;
        QTest::newRow("empty") << QByteArray() << "file" << tf::codec::PrepareFailure::NotAudio;
        QTest::newRow("text") << QByteArray("just some words\n") << "file"
                              << tf::codec::PrepareFailure::NotAudio;
        // The explicit length of 16 keeps the embedded zero bytes in the array.
        QTest::newRow("truncated header") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << "file"
                                          << tf::codec::PrepareFailure::NotAudio;
        QTest::newRow("folder") << QByteArray() << "folder" << tf::codec::PrepareFailure::NotAudio;
        QTest::newRow("three channels")
            << QByteArray() << "3ch" << tf::codec::PrepareFailure::TooManyChannels;
    }
    void prepareRefusesWhatItCannotEncode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, kind);
        QFETCH(tf::codec::PrepareFailure, expected);
        QTemporaryDir dir;
        // Quotes and a newline in the name check that such a path is taken as it stands.
        const QString in = dir.filePath(QStringLiteral("in \"odd\"\nname.wav"));
        if (kind == QLatin1String("file")) {
            QFile f(in);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in \"odd\"\nname.wav")));
        } else if (kind == QLatin1String("3ch")) {
            QVERIFY(writeSine(in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, 0.2, 440));
        }
        Mp3EncoderToFile enc;
        const auto prepared = enc.prepare(in, dir.filePath(QStringLiteral("out.mp3")));
        QVERIFY(!prepared);
        QCOMPARE(prepared.code(), expected);
        QVERIFY(!prepared.reason().isEmpty());

        // Starting anyway ends unsuccessfully, queued, and writes nothing.
        QSignalSpy ended(&enc, &Mp3Encoder::ended);
        enc.start();
        // Right after start() no event has arrived yet, which shows the end is queued rather than
        // emitted inside start().
        QCOMPARE(ended.count(), 0);
        QVERIFY(ended.wait(5000));
        QCOMPARE(endedResult(ended.at(0)).ok(), false);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.mp3"))));
    }

    // Events come queued; progress climbs to total() and never beyond.
    void progressIsQueuedAndBounded()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("long.wav"));
        // A 20 s tone is long enough to produce progress events before the end; it gives total()
        // 20000.
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 20.0, 440));
        Mp3EncoderToFile enc;
        QVERIFY(enc.prepare(wav, dir.filePath(QStringLiteral("long.mp3"))).ok());
        QSignalSpy progress(&enc, &Mp3Encoder::progress);
        QSignalSpy ended(&enc, &Mp3Encoder::ended);
        enc.start();
        QVERIFY(enc.isBusy());
        // No event arrives inside start(); all of them are queued.
        QCOMPARE(progress.count() + ended.count(), 0);
        QCOMPARE(enc.total(), 20000);
        QVERIFY(ended.wait(60000));
        QVERIFY(endedResult(ended.at(0)).ok());
        QVERIFY(!enc.isBusy());
        QVERIFY(progress.count() >= 1);
        qint32 last = 0;
        // Each value must be at least the one before it and no more than total(), and the last one
        // must equal total().
        for (const auto& args : progress) {
            const qint32 v = args.at(0).toInt();
            QVERIFY(v >= last && v <= enc.total());
            last = v;
        }
        QCOMPARE(last, enc.total());
    }

    // A stopped or failed encode leaves no file behind and an existing one untouched.
    void stoppedOrFailedEncodeLeavesNothing()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("long.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("long.mp3"));
        // 120 s of input, so the encode is still running when stop() comes 50 ms later.
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 120.0, 440));
        {
            QFile old(mp3);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("precious");
        }
        Mp3EncoderToFile enc;
        QVERIFY(enc.prepare(wav, mp3).ok());
        QSignalSpy ended(&enc, &Mp3Encoder::ended);
        enc.start();
        QTest::qWait(50);
        enc.stop();
        // The end event may already have been delivered during qWait or stop(), so one already
        // counted also passes.
        QVERIFY(ended.count() == 1 || ended.wait(5000));
        QCOMPARE(endedResult(ended.at(0)).ok(), false);
        QCOMPARE(head(mp3, 100), QByteArray("precious"));
        // Exactly the two original names remain, so no partial or temporary output is left in the
        // folder.
        QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("long.mp3"), QStringLiteral("long.wav")}));

        // An output folder that does not exist: failure, nothing written.
        const QString nowhere = dir.filePath(QStringLiteral("no such folder/x.mp3"));
        // prepare() accepts a missing output folder; the failure comes only from the run.
        QVERIFY(enc.prepare(wav, nowhere).ok());
        enc.start();
        QVERIFY(ended.wait(5000));
        // The spy keeps earlier events, so this run's end is the second entry.
        QCOMPARE(endedResult(ended.at(1)).ok(), false);
        QVERIFY(!endedResult(ended.at(1)).reason().isEmpty());
        QCOMPARE(filesIn(dir.path()).size(), 2);

        // A completed encode replaces the old file.
        QVERIFY(writeSine(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.5, 440));
        QVERIFY(encodeFile(wav, mp3, 128000, false).isEmpty());
        // The "Info" tag shows that the new stream has replaced "precious".
        QVERIFY(head(mp3, 200).contains("Info"));
        QCOMPARE(filesIn(dir.path()).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestMp3Encoder)
#include "test_mp3_encoder.moc"
