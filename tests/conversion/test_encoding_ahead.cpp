// The encoding run with files encoded ahead of their turn on the real encoder: the outputs,
// the display, the settings of each turn, a failure in the middle and the end of the program.
#include "ComponentWatch.h"
#include "EngineRig.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include "codec/Mp3Encoder.h"
#include "conversion/ConversionTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tf;
using namespace tf::engine;

namespace {

// The watch is a base of its own before the engine: it outlives the engine, whose end may still report.
struct Rig : ComponentWatch<codec::Encoder>, test::EngineRig
{
    // Makes a rig whose encoder maker is the third entry of the factory list and builds a real
    // Mp3Encoder for each request; the other makers are null or empty. filesAtOnce caps how many
    // files the encoding run may have under way at the same time.
    explicit Rig(int filesAtOnce)
        : test::EngineRig(platform::silentAudioOutputFactory(),
                          {nullptr, nullptr,
                           [this] {
                               auto encoder = std::make_unique<codec::Mp3Encoder>();
                               // Every encoder made is recorded, so a test can count them with
                               // made.size() and, after the program ends, check through the
                               // QPointers in made that each one was destroyed.
                               made.append(encoder.get());
                               // Both each encoder's progress and each change of the main controls
                               // call look(controls), so the watch sees the controls at every one
                               // of these moments.
                               QObject::connect(encoder.get(), &codec::Encoder::progress,
                                                [this] { look(controls); });
                               // The unique_ptr hands ownership to the caller; made keeps only a
                               // non-owning pointer.
                               return encoder;
                           },
                           nullptr})
    {
        encoding.setFilesAtOnce(filesAtOnce);
        QObject::connect(&controls, &core::MainControls::changed, [this] { look(controls); });
    }
};

// Asks ffprobe for the bit_rate of the first audio stream, printed bare with no section wrapper
// and no key, for example "128000". The text is trimmed, and the tool's exit code is not checked
// here.
QString bitrateOf(const QString& mp3)
{
    QByteArray out;
    test::runTool("ffprobe",
                  {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=bit_rate", "-of",
                   "default=nw=1:nk=1", mp3},
                  &out);
    return QString::fromUtf8(out).trimmed();
}

// One WAV to write: its file name, its sample rate in Hz, its channel count and its length in
// seconds.
struct Tone
{
    const char* name;
    int rate;
    int channels;
    double seconds;
};

// Writes the tones into dir and adds them to the rig's list in this order.
bool addTones(Rig& r, const QTemporaryDir& dir, const QList<Tone>& tones)
{
    // The pre-increment in the call gives the tones 385, 440, 495 Hz and so on, in list order, so
    // files of equal length still differ in content.
    double frequency = 330.0;
    for (const Tone& t : tones) {
        const QString path = dir.filePath(QString::fromUtf8(t.name));
        // Stops at the first tone that cannot be written; tones added before it stay in the rig's
        // list.
        if (!test::writeSineWav(path, t.rate, t.channels, t.seconds, frequency += 55.0))
            return false;
        r.add(path);
    }
    return true;
}

} // namespace

class TestEncodingAhead : public QObject
{
    Q_OBJECT
private slots:
    // LAME is deterministic: encoding ahead of the turn writes the bytes of one after the other.
    void sameOutputsAsOneFileAfterTheOther_data()
    {
        // Bitrate and rate are the stored row texts. Row 9 is 128 kbit/s, row 5 is 64 kbit/s, rate
        // row 2 is 44.1 kHz and rate row 1 is 22.05 kHz. The empty texts are the case the row name
        // calls an empty store.
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("files");
        QTest::newRow("128 kbit/s 44 kHz, six files") << "9"
                                                      << "2" << 6;
        QTest::newRow("64 kbit/s 22 kHz, six files") << "5"
                                                     << "1" << 6;
        QTest::newRow("empty store, six files") << ""
                                                << "" << 6;
        QTest::newRow("one file") << "9"
                                  << "2" << 1;
    }
    void sameOutputsAsOneFileAfterTheOther()
    {
        QFETCH(QString, bitrate);
        QFETCH(QString, rate);
        QFETCH(int, files);
        // mid(0, files) keeps the first files tones. With 1 only the 8-second "first long.wav"
        // remains; with 6, the long first file gives the short ones time to be encoded ahead.
        const QList<Tone> tones =
            QList<Tone>{{"first long.wav", 44100, 2, 8.0}, {"mono 22k.wav", 22050, 1, 0.3},
                        {"from 48k.wav", 48000, 2, 0.8},   {"short.wav", 44100, 2, 0.2},
                        {"mono 32k.wav", 32000, 1, 0.6},   {"last.wav", 44100, 2, 0.4}}
                .mid(0, files);
        QTemporaryDir oneByOne, ahead;
        // The same tones go to two rigs, each in its own directory: one file at a time against up
        // to three. Outputs can then be compared by file name.
        Rig sequential(1), parallel(3);
        QVERIFY(addTones(sequential, oneByOne, tones));
        QVERIFY(addTones(parallel, ahead, tones));
        sequential.storeSettings(bitrate, rate);
        parallel.storeSettings(bitrate, rate);
        // Each run returns only when its whole list is done, and the checks below rely on that.
        sequential.encoding.run();
        parallel.encoding.run();
        QVERIFY2(sequential.messages.shown().isEmpty(), qPrintable(sequential.encoding.lastFailure()));
        QVERIFY2(parallel.messages.shown().isEmpty(), qPrintable(parallel.encoding.lastFailure()));

        QCOMPARE(test::everythingIn(ahead.path()), test::everythingIn(oneByOne.path()));
        for (const Tone& t : tones) {
            const QString mp3 = QString::fromUtf8(t.name).replace(".wav", ".mp3");
            const QByteArray bytes = test::fileContents(oneByOne.filePath(mp3));
            // A size check, so that two empty or stub outputs cannot pass the equality check
            // below.
            QVERIFY(bytes.size() > 1000);
            QVERIFY2(test::fileContents(ahead.filePath(mp3)) == bytes, qPrintable(mp3));
        }
        QCOMPARE(sequential.mostBusy, 1);
        // The count of files busy at once is capped by filesAtOnce. With one file it is min(1, 3)
        // = 1.
        QCOMPARE(parallel.mostBusy, std::min(files, 3));
        // Whatever the run leaves stored for the bitrate, it leaves the same when it works ahead.
        QCOMPARE(test::storedEncoding(parallel.store, parallel.app, test::kBitrateKey),
                 test::storedEncoding(sequential.store, sequential.app, test::kBitrateKey));

        // One display per file, in the order of the list, each ending at 100 %. The files
        // after the long first one were done ahead: their display starts where they are.
        QCOMPARE(parallel.displays.size(), files);
        for (const QStringList& shown : parallel.displays)
            QCOMPARE(shown.last(), QStringLiteral("100 % encoded"));
        // File 2 was already fully encoded when its turn came, so the first and only thing its
        // display shows is 100 %.
        if (files > 1)
            QCOMPARE(parallel.displays[1], QStringList{"100 % encoded"});
    }

    void settingsChangedDuringTheFirstFileApplyToTheNext()
    {
        QTemporaryDir dir;
        // Two at once: while 1.wav (8 s) is shown, 2.wav is encoded ahead with bitrate row 9.
        Rig r(2);
        r.storeSettings("9", "2");
        QVERIFY(
            addTones(r, dir, {{"1.wav", 44100, 2, 8.0}, {"2.wav", 44100, 2, 0.3}, {"3.wav", 44100, 2, 0.3}}));
        bool changed = false;
        QObject::connect(&r.controls, &core::MainControls::changed, [&] {
            // Chosen in the settings window while file 1 is shown, with file 2 encoded ahead.
            if (!changed && r.displays.size() == 1 && !r.controls.statusText().isEmpty()) {
                changed = true;
                // A second encoder already existed, so file 2 was under way ahead when the setting
                // changed.
                QVERIFY(r.mostAlive >= 2);
                // Writes row 5 straight into the store, as the settings window's OK would. The run
                // has to pick it up at file 2's turn.
                r.store.write(r.app, test::kEncodingSection, test::kBitrateKey, "5");
            }
        });
        r.encoding.run();
        QVERIFY(changed);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        // Here 128000 is row 9 and 64000 is row 5. File 2 at 64000 shows that its 128 kbit/s
        // encoding done ahead was not kept.
        QCOMPARE(bitrateOf(dir.filePath("1.mp3")), QStringLiteral("128000"));
        QCOMPARE(bitrateOf(dir.filePath("2.mp3")), QStringLiteral("64000"));
        QCOMPARE(bitrateOf(dir.filePath("3.mp3")), QStringLiteral("64000"));
        QVERIFY(r.made.size() >= 4); // file 2 encoded ahead at 128 kbit/s, then again at its turn
        // Only the final outputs remain, with nothing left from the discarded encoding done ahead.
        QCOMPARE(test::everythingIn(dir.path()),
                 QStringList({"1.mp3", "1.wav", "2.mp3", "2.wav", "3.mp3", "3.wav"}));
    }

    void inputRewrittenWhileItWaitsIsEncodedAgain()
    {
        QTemporaryDir dir, alone;
        Rig r(2);
        r.storeSettings("9", "2");
        QVERIFY(addTones(r, dir, {{"1.wav", 44100, 2, 8.0}, {"2.wav", 44100, 2, 0.3}}));
        bool rewritten = false;
        QObject::connect(&r.controls, &core::MainControls::changed, [&] {
            // Another program writes 2.wav anew while 1.wav is shown and 2.wav waits, encoded.
            if (!rewritten && r.displays.size() == 1 && !r.controls.statusText().isEmpty()) {
                rewritten = true;
                QVERIFY(r.mostAlive >= 2);
                // Before this, 2.wav was 44.1 kHz stereo, 0.3 s, at 440 Hz. The new content
                // differs in rate, channels, length and frequency.
                QVERIFY(test::writeSineWav(dir.filePath("2.wav"), 22050, 1, 0.5, 1000.0));
            }
        });
        r.encoding.run();
        QVERIFY(rewritten);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));

        // The same new 2.wav is encoded alone with the same settings. Since LAME output is
        // deterministic, the run's 2.mp3 can only match byte for byte if the rewritten input was
        // encoded again.
        Rig reference(1);
        reference.storeSettings("9", "2");
        QVERIFY(test::writeSineWav(alone.filePath("2.wav"), 22050, 1, 0.5, 1000.0));
        reference.add(alone.filePath("2.wav"));
        reference.encoding.run();
        QCOMPARE(test::fileContents(dir.filePath("2.mp3")), test::fileContents(alone.filePath("2.mp3")));
    }

    void failureInTheMiddleShowsAtItsTurnAndLeavesNothingAfter()
    {
        QTemporaryDir dir;
        Rig r(3);
        r.storeSettings("9", "2");
        QVERIFY(addTones(r, dir, {{"1.wav", 44100, 2, 2.0}}));
        {
            // The file starts with "RIFF" but holds no audio. The scope closes the QFile, so the
            // bytes are on disk before the run starts.
            QFile broken(dir.filePath("2.wav"));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("RIFF, but no audio after it");
        }
        // Added between the tones, so the broken file is second in the list.
        r.add(dir.filePath("2.wav"));
        QVERIFY(addTones(r, dir, {{"3.wav", 44100, 2, 0.3}, {"4.wav", 44100, 2, 0.3}}));
        QStringList atTheMessage;
        // Takes the directory listing at the moment the message shows. By then 3.mp3 and 4.mp3,
        // although encoded ahead, must already be gone.
        r.messages.whileShown = [&] { atTheMessage = test::everythingIn(dir.path()); };
        r.encoding.run();

        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, conversion::texts::kEncodingFailed);
        QVERIFY(r.encoding.lastFailure().contains("2.wav"));
        QVERIFY(r.mostAlive >= 3); // 3 and 4 were encoded while 1 was shown
        const QStringList left{"1.mp3", "1.wav", "2.wav", "3.wav", "4.wav"};
        QCOMPARE(atTheMessage, left);
        QCOMPARE(test::everythingIn(dir.path()), left);
        QVERIFY(r.controls.listEnabled());
        QVERIFY(!r.controls.progressVisible());
    }

    // Last: after QCoreApplication::exit() no event loop of this process runs any more.
    void endOfTheProgramStopsEveryEncoderAndLeavesNothing()
    {
        QTemporaryDir dir;
        Rig r(3);
        r.storeSettings("9", "2");
        QVERIFY(addTones(r, dir,
                         {{"1.wav", 44100, 2, 30.0}, {"2.wav", 44100, 2, 30.0}, {"3.wav", 44100, 2, 30.0}}));
        {
            QFile existing(dir.filePath("2.mp3"));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("precious");
        }
        bool quit = false;
        QObject::connect(&r.controls, &core::MainControls::changed, [&] {
            // The first change with progress above zero: all three encoders have started by then.
            // exit() ends the event loop in which the run is working.
            if (!quit && r.controls.progressValue() > 0) {
                quit = true;
                QCOMPARE(r.mostBusy, 3);
                QCoreApplication::exit(0); // the window closes, or "E&nd"
            }
        });
        r.encoding.run();
        QVERIFY(quit);
        // A null QPointer means that encoder object has been destroyed.
        for (const QPointer<codec::Encoder>& encoder : r.made)
            QVERIFY(!encoder);
        // No partial 1.mp3 or 3.mp3 is left, and the existing 2.mp3 keeps its bytes.
        QCOMPARE(test::everythingIn(dir.path()), QStringList({"1.wav", "2.mp3", "2.wav", "3.wav"}));
        QCOMPARE(test::fileContents(dir.filePath("2.mp3")), QByteArray("precious"));
    }
};

// QTEST_GUILESS_MAIN gives the test a QCoreApplication with no widgets.
QTEST_GUILESS_MAIN(TestEncodingAhead)
#include "test_encoding_ahead.moc"
