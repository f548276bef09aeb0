/*
 * Tests OutputCheck::checkMp3 and checkWav against files made to pass or to fail. checkMp3
 * compares an encoded MP3 with the frame count and rate of the WAV it came from, and checkWav
 * compares a decoded WAV with the sample count and rate that the program's decoder reports.
 * initTestCase writes tones of 2.0 and 2.2 seconds and two 128 kbit/s MP3s of the shorter one, one
 * of them without an info frame. The data rows then copy, cut, overwrite or mismatch these files.
 * Each case asserts only whether the result is ok, and prints its reason when that is not what was
 * expected.
 */
#include "Mp3Fixture.h"
#include "Mp3PlayerToFile.h"
#include "TestAudio.h"

#include "codec/Mp3Player.h"
#include "codec/PcmFileFacts.h"
#include "conversion/OutputCheck.h"

#include <QEventLoop>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using tf::conversion::OutputCheck;

namespace {

// QProcess::execute gives -2 when the program cannot start and -1 when it crashes, so only a
// normal exit with status 0 counts.
bool tool(const QString& program, const QStringList& args)
{
    return QProcess::execute(program, args) == 0;
}

// Keeps that fraction of the bytes, rounded down: keep 0.5 of a 32001-byte file leaves 16000.
bool truncate(const QString& path, double keep)
{
    QFile f(path);
    return f.resize(static_cast<qint64>(static_cast<double>(f.size()) * keep));
}

// Decodes mp3 into wav with the program's own decoder: what it reports having written.
std::optional<tf::codec::DecodedStream> decode(const QString& mp3, const QString& wav)
{
    tf::test::Mp3PlayerToFile player;
    if (!player.open(mp3, wav).ok())
        return std::nullopt;
    // The player signals its end through ended, so a local event loop runs until the handler quits
    // it; without that quit, exec would not return.
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&player, &tf::codec::Mp3Player::ended, [&](const tf::core::Result<>& o) {
        ok = o.ok();
        loop.quit();
    });
    player.start();
    loop.exec();
    // std::nullopt covers both a failed open and an end reported as a failure.
    return ok ? player.decoded() : std::nullopt;
}

} // namespace

class TestOutputCheck : public QObject
{
    Q_OBJECT
private:
    // The folder lives as long as the test object, so the files made in initTestCase stay for
    // every row of every test.
    QTemporaryDir dir_;
    QString wav_, wavLonger_, mp3_, mp3NoTag_;

private slots:
    void initTestCase()
    {
        wav_ = dir_.filePath("in.wav");
        wavLonger_ = dir_.filePath("longer.wav");
        mp3_ = dir_.filePath("in.mp3");
        mp3NoTag_ = dir_.filePath("notag.mp3");
        QVERIFY(tf::test::writeSineWav(wav_, 44100, 2, 2.0));
        QVERIFY(tf::test::writeSineWav(wavLonger_, 44100, 2, 2.2));
        // Both MP3s are encoded from the 2.0 second WAV, never from the longer one.
        QVERIFY(tf::test::writeMp3FromSound(wav_, mp3_, tf::test::Mp3Encoding().cbr(128)));
        QVERIFY(tf::test::writeMp3FromSound(wav_, mp3NoTag_,
                                            tf::test::Mp3Encoding().cbr(128).withoutInfoFrame()));
    }

    void checkMp3_data()
    {
        QTest::addColumn<QString>("make"); // how the checked file is made from in.mp3
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("ok");
        QTest::newRow("as written") << "" << 128000 << 44100 << true;
        // A bitrate and rate of 0 pass whatever values the file holds.
        QTest::newRow("nothing chosen") << "" << 0 << 0 << true;
        QTest::newRow("other bitrate") << "" << 160000 << 44100 << false;
        QTest::newRow("other sample rate") << "" << 128000 << 22050 << false;
        QTest::newRow("without length frame") << "notag" << 128000 << 44100 << true;
        // Half the bytes go while the length frame at the start still promises the whole tone.
        QTest::newRow("cut short after its length frame") << "cut" << 128000 << 44100 << false;
        // The 2.0 second MP3 is held to the 2.2 second input: 97020 frames expected against 88200
        // encoded.
        QTest::newRow("longer input") << "longer" << 128000 << 44100 << false;
        QTest::newRow("not MPEG audio") << "text" << 0 << 0 << false;
        QTest::newRow("empty file") << "empty" << 0 << 0 << false;
    }
    void checkMp3()
    {
        QFETCH(QString, make);
        QFETCH(int, bitrate);
        QFETCH(int, rate);
        QFETCH(bool, ok);
        QString checked = dir_.filePath("checked.mp3");
        // Removing the previous row's file lets "empty" end up with zero bytes, since nothing is
        // written after opening.
        QFile::remove(checked);
        QString input = wav_;
        if (make == "notag") {
            checked = mp3NoTag_;
        } else if (make == "text" || make == "empty") {
            QFile f(checked);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (make == "text")
                f.write(QByteArray(5000, 'x'));
        } else {
            QVERIFY(QFile::copy(mp3_, checked));
            if (make == "cut")
                QVERIFY(truncate(checked, 0.5));
            if (make == "longer")
                input = wavLonger_;
        }
        // The length as the encoder reads it: here the input's header tells it.
        const auto in = tf::codec::PcmFileFacts::read(input);
        QVERIFY(in.ok());
        const tf::core::Result<> o =
            OutputCheck::checkMp3(checked, in.value().frames, in.value().rate, bitrate, rate);
        QVERIFY2(o.ok() == ok, qPrintable(o.reason()));
        // A reason is present exactly when the check fails.
        QCOMPARE(o.reason().isEmpty(), ok);
    }

    void checkWav_data()
    {
        QTest::addColumn<QString>("mp3");
        QTest::addColumn<QString>("make");
        QTest::addColumn<bool>("ok");
        QTest::newRow("decoded") << "in"
                                 << "" << true;
        QTest::newRow("decoded, no length frame") << "notag"
                                                  << "" << true;
        QTest::newRow("cut short") << "in"
                                   << "cut" << false;
        QTest::newRow("other rate") << "in"
                                    << "rate" << false;
        QTest::newRow("not a WAV file") << "in"
                                        << "text" << false;
    }
    void checkWav()
    {
        QFETCH(QString, mp3);
        QFETCH(QString, make);
        QFETCH(bool, ok);
        const QString source = mp3 == "in" ? mp3_ : mp3NoTag_;
        const QString out = dir_.filePath("out.wav");
        QFile::remove(out);
        // The check holds the file to what the decoder says it wrote.
        const std::optional<tf::codec::DecodedStream> decoded = decode(source, out);
        QVERIFY(decoded);
        if (make == "text") {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The bytes start like a WAV header but hold no valid format chunk.
            f.write("RIFF....WAVEfmt nonsense");
        } else if (make == "rate") {
            QVERIFY(QFile::remove(out));
            // mpg123 must be on the PATH; the file is decoded again at 22050 Hz while
            // decoded->rate keeps the original rate.
            QVERIFY(tool("mpg123", {"-q", "-r", "22050", "-w", out, source}));
        } else if (make == "cut") {
            // Keeping 90% of the bytes leaves fewer samples than the decoder reported.
            QVERIFY(truncate(out, 0.9));
        }
        const tf::core::Result<> o = OutputCheck::checkWav(out, decoded->samples, decoded->rate);
        QVERIFY2(o.ok() == ok, qPrintable(o.reason()));
    }

    void checkWavOfRealFiles_data()
    {
        QTest::addColumn<QString>("file");
        const QString data = tf::test::sharedTestData();
        // Without the shared data there are no rows, and the test function skips.
        if (data.isEmpty())
            return;
        // Cut-short files whose LAME header claims far more, CBR and VBR.
        QTest::newRow("lame_cbr") << data + "/mpeg/taglib/lame_cbr.mp3";
        QTest::newRow("lame_vbr") << data + "/mpeg/taglib/lame_vbr.mp3";
    }
    void checkWavOfRealFiles()
    {
        if (tf::test::sharedTestData().isEmpty())
            QSKIP("the shared test files are absent (TUNEFOLD_TESTDATA)");
        QFETCH(QString, file);
        if (!QFile::exists(file))
            QSKIP("test file missing");
        const QString out = dir_.filePath("real.wav");
        QFile::remove(out);
        const std::optional<tf::codec::DecodedStream> decoded =
            decode(file, out); // the program's own decoder
        QVERIFY(decoded);
        // The frames that the length frame promises and are not there are no samples to check.
        QVERIFY(decoded->promisedFrames > decoded->frames);
        const tf::core::Result<> o = OutputCheck::checkWav(out, decoded->samples, decoded->rate);
        QVERIFY2(o.ok(), qPrintable(o.reason()));
    }
};

QTEST_GUILESS_MAIN(TestOutputCheck)
#include "test_output_check.moc"
