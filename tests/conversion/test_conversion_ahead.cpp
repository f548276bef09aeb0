// The encoding and the decoding run with files converted ahead of their turn on the real
// encoder and decoder: the outputs against one file after the other, the display, a failure in
// the middle, an input rewritten while it waits and the end of the program, each for both kinds
// of run; then what only one kind has: the settings of each turn (encoding), the outputs
// against the mpg123 tool and the display of many progress reports at once (decoding).
#include "ComponentWatch.h"
#include "EngineRig.h"
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"

#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "conversion/ConversionTexts.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tf;
using namespace tf::engine;

namespace {

// The watch is a base of its own before the engine: it outlives the engine, whose end may still report.
struct Rig : ComponentWatch, test::EngineRig
{
    explicit Rig(int filesAtOnce)
        : test::EngineRig(platform::silentAudioOutputFactory(),
                          {nullptr,
                           [this] {
                               return watched<codec::Player>(
                                   std::make_unique<codec::Mp3Player>(platform::silentAudioOutputFactory()));
                           },
                           [this] { return watched<codec::Encoder>(std::make_unique<codec::Mp3Encoder>()); },
                           nullptr})
    {
        encoding.setFilesAtOnce(filesAtOnce);
        decoding.setFilesAtOnce(filesAtOnce);
        QObject::connect(&controls, &state::MainControls::changed, [this] { look(controls); });
    }

private:
    template <typename Component> std::unique_ptr<Component> watched(std::unique_ptr<Component> component)
    {
        watch(component.get());
        QObject::connect(component.get(), &Component::progress, [this] { look(controls); });
        return component;
    }
};

// A sine tone as an input file. Encoding: a WAV of this rate and channels. Decoding: the tone
// in stereo at 44.1 kHz, encoded as the encoder's command line would (with its Info frame),
// resampled to this rate and mixed down to mono for one channel.
struct Input
{
    QString name; // with its extension
    double seconds = 1.0;
    double frequency = 440.0;
    int rate = 44100;
    int channels = 2;
};

// What differs between the encoding run and the decoding run.
struct Kind
{
    QString outputExtension;
    bool (*write)(const QString& path, const Input& input) = nullptr; // an input file of the tone
    conversion::ConversionRun& (*run)(Rig& r) = nullptr;              // the run its button starts
    QString failureMessage;                                           // the run's error message
    bool (*whole)(const QString& status) = nullptr; // the status line once a file is done whole
    QString bitrate, rate;                          // the encoding settings' rows stored ("": none)
};

Kind encodingKind()
{
    Kind k;
    k.outputExtension = QStringLiteral(".mp3");
    k.write = [](const QString& path, const Input& in) {
        return test::writeSineWav(path, in.rate, in.channels, in.seconds, in.frequency);
    };
    k.run = [](Rig& r) -> conversion::ConversionRun& { return r.encoding; };
    k.failureMessage = conversion::texts::kEncodingFailed;
    k.whole = [](const QString& status) { return status == QStringLiteral("100 % encoded"); };
    k.bitrate = QStringLiteral("9"); // 128 kbit/s
    k.rate = QStringLiteral("2");    // 44 kHz
    return k;
}

Kind decodingKind()
{
    Kind k;
    k.outputExtension = QStringLiteral(".wav");
    k.write = [](const QString& path, const Input& in) {
        test::Mp3Encoding encoding;
        if (in.rate != 44100)
            encoding.resampledTo(in.rate);
        if (in.channels == 1)
            encoding.in(test::Mp3Encoding::Mode::Mono);
        return test::writeSineMp3(path, {in.seconds, 44100, 2, in.frequency}, encoding);
    };
    k.run = [](Rig& r) -> conversion::ConversionRun& { return r.decoding; };
    k.failureMessage = conversion::texts::kDecodingFailed;
    // "E / T seconds done" with E = T.
    k.whole = [](const QString& status) {
        const QStringList parts = status.split(' ');
        return parts.size() == 5 && parts[0] == parts[2] && status.endsWith(QStringLiteral(" seconds done"));
    };
    return k;
}

QString outputName(const Kind& kind, const QString& input)
{
    return input.left(input.size() - 4) + kind.outputExtension;
}

// Writes the inputs into dir.
bool writeInputs(const Kind& kind, const QTemporaryDir& dir, const QList<Input>& inputs)
{
    return std::all_of(inputs.begin(), inputs.end(),
                       [&](const Input& in) { return kind.write(dir.filePath(in.name), in); });
}

// Writes the inputs into dir and adds them to the rig's list in this order.
bool addInputs(Rig& r, const Kind& kind, const QTemporaryDir& dir, const QList<Input>& inputs)
{
    if (!writeInputs(kind, dir, inputs))
        return false;
    for (const Input& in : inputs)
        r.add(dir.filePath(in.name));
    return true;
}

// Real MP3 files of every MPEG version.
const QStringList kSharedMp3Files{"mpeg/mutagen/silence-44-s.mp3", "mpeg/mutagen/silence-44-s-mpeg2.mp3",
                                  "mpeg/mutagen/silence-44-s-mpeg25.mp3", "mpeg/tinytag/mpeg25_8khz_vbr.mp3"};

// Copies these of the shared test files into dir, where they are at hand, and appends their
// names to names. False when one cannot be copied.
bool copySharedFiles(const QStringList& files, const QTemporaryDir& dir, QStringList& names)
{
    if (files.isEmpty())
        return true;
    const QString shared = test::sharedTestData();
    if (shared.isEmpty()) {
        qWarning("the shared test files are absent (TUNEFOLD_TESTDATA): only files made here are converted");
        return true;
    }
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        if (!QFile::copy(QDir(shared).filePath(file), dir.filePath(name)))
            return false;
        names << name;
    }
    return true;
}

QString bitrateOf(const QString& mp3)
{
    QByteArray out;
    test::runTool("ffprobe",
                  {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=bit_rate", "-of",
                   "default=nw=1:nk=1", mp3},
                  &out);
    return QString::fromUtf8(out).trimmed();
}

// The format (channels, rate, bits) and the sample data of a WAV file, from its "fmt " and
// "data" chunks.
QByteArray formatAndSamples(const QByteArray& wav)
{
    QByteArray found;
    for (qsizetype at = 12; at + 8 <= wav.size();) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        if (id == "fmt ")
            found += id + wav.mid(at + 8 + 2, 14);
        if (id == "data")
            found += id + wav.mid(at + 8, qsizetype(size));
        at += 8 + qsizetype(size) + (size & 1);
    }
    return found;
}

// Six tones to encode, the first long, of every rate and channel count.
const QList<Input> kEncodingInputs{
    {"first long.wav", 8.0, 385.0, 44100, 2}, {"mono 22k.wav", 0.3, 440.0, 22050, 1},
    {"from 48k.wav", 0.8, 495.0, 48000, 2},   {"short.wav", 0.2, 550.0, 44100, 2},
    {"mono 32k.wav", 0.6, 605.0, 32000, 1},   {"last.wav", 0.4, 660.0, 44100, 2}};
// Four tones to decode, the first long, resampled and mixed down by the encoder.
const QList<Input> kDecodingInputs{{"1 long.mp3", 20.0, 330.0},
                                   {"2 lame 22k mono.mp3", 1.5, 550.0, 22050, 1},
                                   {"3 lame 8k.mp3", 1.0, 220.0, 8000, 2},
                                   {"4 short.mp3", 0.3, 660.0}};

// When another program writes the waiting input anew.
enum class Rewrite
{
    WhileTheFirstIsShown,          // at a display of the first file, the second one held ahead
    WhenTheSecondHasEndedMeanwhile // at the end of the second file's component, while the first is shown
};

// At the end of a row of the scenario that ends the program: the application's main loop is
// entered and left once, as a program starts and ends, so that event loops run again for the
// next row.
struct ProgramStartsAgain
{
    ~ProgramStartsAgain()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Rewrite)

class TestConversionAhead : public QObject
{
    Q_OBJECT
private slots:
    // LAME and libmpg123 are deterministic: converting ahead of the turn writes the bytes of
    // one file after the other, while the files after a long first one are converted during it.
    void sameOutputsAsOneFileAfterTheOther_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<QStringList>("sharedFiles");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("leastOutputBytes");
        QTest::addColumn<QString>("firstEnd");
        QTest::addColumn<QStringList>("secondShown"); // done ahead whole: its display starts at its end

        const QStringList encoded{"100 % encoded"};
        // 128 kbit/s 44 kHz, six files.
        QTest::newRow("encoding") << encodingKind() << kEncodingInputs << QStringList() << "9"
                                  << "2" << 1000 << "100 % encoded" << encoded;
        QTest::newRow("encoding 64 kbit/s 22 kHz")
            << encodingKind() << kEncodingInputs << QStringList() << "5"
            << "1" << 1000 << "100 % encoded" << encoded;
        QTest::newRow("encoding empty store") << encodingKind() << kEncodingInputs << QStringList() << ""
                                              << "" << 1000 << "100 % encoded" << encoded;
        QTest::newRow("encoding one file")
            << encodingKind() << kEncodingInputs.mid(0, 1) << QStringList() << "9"
            << "2" << 1000 << "100 % encoded" << encoded;
        QTest::newRow("decoding") << decodingKind() << kDecodingInputs << kSharedMp3Files << ""
                                  << "" << 100 << "20 / 20 seconds done" << QStringList{"1 / 1 seconds done"};
    }
    void sameOutputsAsOneFileAfterTheOther()
    {
        QFETCH(Kind, kind);
        QFETCH(QList<Input>, inputs);
        QFETCH(QStringList, sharedFiles);
        QFETCH(QString, bitrate);
        QFETCH(QString, rate);
        QFETCH(int, leastOutputBytes);
        QFETCH(QString, firstEnd);
        QFETCH(QStringList, secondShown);

        QTemporaryDir source, oneByOne, ahead;
        QVERIFY(writeInputs(kind, source, inputs));
        QStringList names;
        for (const Input& in : inputs)
            names << in.name;
        QVERIFY(copySharedFiles(sharedFiles, source, names));
        Rig sequential(1), parallel(3);
        for (const QString& name : names) {
            QVERIFY(QFile::copy(source.filePath(name), oneByOne.filePath(name)));
            QVERIFY(QFile::copy(source.filePath(name), ahead.filePath(name)));
            sequential.add(oneByOne.filePath(name));
            parallel.add(ahead.filePath(name));
        }
        sequential.storeSettings(bitrate, rate);
        parallel.storeSettings(bitrate, rate);
        kind.run(sequential).run();
        kind.run(parallel).run();
        QVERIFY2(sequential.messages.shown().isEmpty(), qPrintable(kind.run(sequential).lastFailure()));
        QVERIFY2(parallel.messages.shown().isEmpty(), qPrintable(kind.run(parallel).lastFailure()));
        QCOMPARE(sequential.mostBusy, 1);
        QCOMPARE(parallel.mostBusy, std::min(int(names.size()), 3));

        QCOMPARE(test::everythingIn(ahead.path()), test::everythingIn(oneByOne.path()));
        for (const QString& name : names) {
            const QString output = outputName(kind, name);
            const QByteArray bytes = test::fileContents(oneByOne.filePath(output));
            QVERIFY2(bytes.size() > leastOutputBytes, qPrintable(output));
            QVERIFY2(test::fileContents(ahead.filePath(output)) == bytes, qPrintable(output));
        }
        QCOMPARE(test::storedEncoding(parallel.store, parallel.app, test::kBitrateKey),
                 test::storedEncoding(sequential.store, sequential.app, test::kBitrateKey));

        // One display per file, in the order of the list, each ending at the file's whole length.
        QCOMPARE(parallel.displays.size(), names.size());
        QCOMPARE(parallel.displays[0].last(), firstEnd);
        for (const QStringList& shown : parallel.displays)
            QVERIFY2(kind.whole(shown.last()), qPrintable(shown.last()));
        if (names.size() > 1)
            QCOMPARE(parallel.displays[1], secondShown);
    }

    // The decoded samples are those the mpg123 tool gives for the same files.
    void decodedSamplesAreThoseOfTheMpg123Tool()
    {
        const Kind kind = decodingKind();
        QTemporaryDir dir, theirs;
        QVERIFY(writeInputs(kind, dir, kDecodingInputs));
        QStringList names;
        for (const Input& in : kDecodingInputs)
            names << in.name;
        QVERIFY(copySharedFiles(kSharedMp3Files, dir, names));
        Rig r(3);
        for (const QString& name : names)
            r.add(dir.filePath(name));
        r.decoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.decoding.lastFailure()));
        for (const QString& name : names) {
            const QString wav = outputName(kind, name);
            QCOMPARE(test::runTool("mpg123", {"-q", "-w", theirs.filePath(wav), dir.filePath(name)}), 0);
            const QByteArray samples = formatAndSamples(test::fileContents(dir.filePath(wav)));
            QVERIFY2(samples.size() > 100, qPrintable(wav));
            QVERIFY2(samples == formatAndSamples(test::fileContents(theirs.filePath(wav))), qPrintable(wav));
        }
    }

    void settingsChangedDuringTheFirstFileApplyToTheNext()
    {
        QTemporaryDir dir;
        Rig r(2);
        r.storeSettings("9", "2");
        QVERIFY(addInputs(r, encodingKind(), dir,
                          {{"1.wav", 8.0, 385.0}, {"2.wav", 0.3, 440.0}, {"3.wav", 0.3, 495.0}}));
        bool changed = false;
        QObject::connect(&r.controls, &state::MainControls::changed, [&] {
            // Chosen in the settings window while file 1 is shown, with file 2 encoded ahead.
            if (!changed && r.displays.size() == 1 && !r.controls.statusText().isEmpty()) {
                changed = true;
                QVERIFY(r.mostAlive >= 2);
                r.store.write(r.app, test::kEncodingSection, test::kBitrateKey, "5");
            }
        });
        r.encoding.run();
        QVERIFY(changed);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.encoding.lastFailure()));
        QCOMPARE(bitrateOf(dir.filePath("1.mp3")), QStringLiteral("128000"));
        QCOMPARE(bitrateOf(dir.filePath("2.mp3")), QStringLiteral("64000"));
        QCOMPARE(bitrateOf(dir.filePath("3.mp3")), QStringLiteral("64000"));
        QVERIFY(r.made.size() >= 4); // file 2 encoded ahead at 128 kbit/s, then again at its turn
        QCOMPARE(test::everythingIn(dir.path()),
                 QStringList({"1.mp3", "1.wav", "2.mp3", "2.wav", "3.mp3", "3.wav"}));
    }

    void inputRewrittenWhileItWaitsIsConvertedAgain_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Input>("first");
        QTest::addColumn<Input>("second");
        QTest::addColumn<Input>("rewritten");
        QTest::addColumn<Rewrite>("when");
        QTest::newRow("encoding") << encodingKind() << Input{"1.wav", 8.0, 385.0}
                                  << Input{"2.wav", 0.3, 440.0} << Input{"2.wav", 0.5, 1000.0, 22050, 1}
                                  << Rewrite::WhileTheFirstIsShown;
        // Files ahead start once prepared: a display of the first file may come before the
        // second is decoded, or never after.
        QTest::newRow("decoding") << decodingKind() << Input{"1.mp3", 60.0, 440.0}
                                  << Input{"2.mp3", 0.5, 440.0} << Input{"2.mp3", 1.5, 880.0, 44100, 1}
                                  << Rewrite::WhenTheSecondHasEndedMeanwhile;
    }
    void inputRewrittenWhileItWaitsIsConvertedAgain()
    {
        QFETCH(Kind, kind);
        QFETCH(Input, first);
        QFETCH(Input, second);
        QFETCH(Input, rewritten);
        QFETCH(Rewrite, when);

        QTemporaryDir dir, alone;
        Rig r(2);
        r.storeSettings(kind.bitrate, kind.rate);
        QVERIFY(addInputs(r, kind, dir, {first, second}));
        QVERIFY(kind.write(alone.filePath(rewritten.name), rewritten));
        bool rewrittenMeanwhile = false;
        // Another program writes the second input anew while the first is shown and the second
        // waits, converted.
        const auto rewrite = [&] {
            QVERIFY(test::writeFile(dir.filePath(second.name),
                                    test::fileContents(alone.filePath(rewritten.name))));
        };
        if (when == Rewrite::WhileTheFirstIsShown) {
            QObject::connect(&r.controls, &state::MainControls::changed, [&] {
                if (!rewrittenMeanwhile && r.displays.size() == 1 && !r.controls.statusText().isEmpty()) {
                    rewrittenMeanwhile = true;
                    QVERIFY(r.mostAlive >= 2);
                    rewrite();
                }
            });
        } else {
            r.whenEnded = [&](qsizetype made) {
                if (made == 2 && !rewrittenMeanwhile && r.displays.size() == 1) {
                    rewrittenMeanwhile = true;
                    rewrite();
                }
            };
        }
        kind.run(r).run();
        QVERIFY(rewrittenMeanwhile);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(kind.run(r).lastFailure()));

        Rig reference(1);
        reference.storeSettings(kind.bitrate, kind.rate);
        reference.add(alone.filePath(rewritten.name));
        kind.run(reference).run();
        const QString output = outputName(kind, second.name);
        const QByteArray expected = test::fileContents(alone.filePath(output));
        QVERIFY(expected.size() > 1000);
        QCOMPARE(test::fileContents(dir.filePath(output)), expected);
    }

    void failureInTheMiddleShowsAtItsTurnAndLeavesNothingAfter_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Input>("first");
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QByteArray>("brokenContents");
        QTest::addColumn<QList<Input>>("after");
        QTest::addColumn<int>("leastAlive"); // at once, while the first file is shown
        QTest::addColumn<int>("leastBusy");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("encoding") << encodingKind() << Input{"1.wav", 2.0, 385.0} << "2.wav"
                                  << QByteArray("RIFF, but no audio after it")
                                  << QList<Input>{{"3.wav", 0.3, 385.0}, {"4.wav", 0.3, 440.0}} << 3 << 0
                                  << QStringList{"1.mp3", "1.wav", "2.wav", "3.wav", "4.wav"};
        QTest::newRow("decoding") << decodingKind() << Input{"1.mp3", 10.0, 440.0} << "2.mp3"
                                  << QByteArray("no MPEG audio in here")
                                  << QList<Input>{{"3.mp3", 0.5, 440.0}, {"4.mp3", 0.5, 440.0}} << 0 << 3
                                  << QStringList{"1.mp3", "1.wav", "2.mp3", "3.mp3", "4.mp3"};
    }
    void failureInTheMiddleShowsAtItsTurnAndLeavesNothingAfter()
    {
        QFETCH(Kind, kind);
        QFETCH(Input, first);
        QFETCH(QString, broken);
        QFETCH(QByteArray, brokenContents);
        QFETCH(QList<Input>, after);
        QFETCH(int, leastAlive);
        QFETCH(int, leastBusy);
        QFETCH(QStringList, left);

        QTemporaryDir dir;
        Rig r(3);
        r.storeSettings(kind.bitrate, kind.rate);
        QVERIFY(addInputs(r, kind, dir, {first}));
        QVERIFY(test::writeFile(dir.filePath(broken), brokenContents));
        r.add(dir.filePath(broken));
        QVERIFY(addInputs(r, kind, dir, after));
        QStringList atTheMessage;
        r.messages.whileShown = [&] { atTheMessage = test::everythingIn(dir.path()); };
        kind.run(r).run();

        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, kind.failureMessage);
        QVERIFY(kind.run(r).lastFailure().contains(broken));
        // The files after the broken one were converted while the first was shown.
        QVERIFY2(r.mostAlive >= leastAlive && r.mostBusy >= leastBusy,
                 qPrintable(QStringLiteral("alive %1, busy %2").arg(r.mostAlive).arg(r.mostBusy)));
        QCOMPARE(atTheMessage, left);
        QCOMPARE(test::everythingIn(dir.path()), left);
        QVERIFY(r.controls.listEnabled());
        QVERIFY(!r.controls.progressVisible());
    }

    // Reports that come faster than a display frame reach the status band together; the last
    // one is seen before the file ends.
    void progressReportsAtOnceShowTheLastOne()
    {
        QTemporaryDir dir;
        test::StandInEngineRig r; // its decoders follow r.decoder, one file after the other
        QVERIFY(decodingKind().write(dir.filePath("a.mp3"), {"a.mp3", 3.0}));
        r.add(dir.filePath("a.mp3"));
        r.decoder.manualStarts = 1;
        state::MainControls& controls = r.controls;
        QStringList captions;
        QObject::connect(&controls, &state::MainControls::changed, [&] {
            if (controls.progressVisible() && !controls.statusText().isEmpty() &&
                (captions.isEmpty() || captions.last() != controls.statusText()))
                captions << controls.statusText();
        });
        QTimer::singleShot(0, [&] {
            for (qint32 frame = 1; frame <= 100; ++frame)
                r.decoder.sendProgress(frame);
            QTimer::singleShot(0, [&] { r.decoder.finish(true); });
        });
        r.decoding.run();
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.decoding.lastFailure()));
        QVERIFY2(!captions.isEmpty() && captions.size() <= 2, qPrintable(captions.join(", ")));
        QCOMPARE(captions.last(), QStringLiteral("2 / 3 seconds done")); // frame 100 of 26.1 ms
    }

    void endOfTheProgramStopsEveryComponentAndLeavesNothing_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<QString>("existing");  // an output's name, taken by a file before the run
        QTest::addColumn<QString>("mayBeDone"); // the first output, when it may be done before the end
        QTest::addColumn<qint64>("wholeSize");  // then at least its size
        QTest::addColumn<QStringList>("left");
        QTest::newRow("encoding") << encodingKind()
                                  << QList<Input>{{"1.wav", 30.0, 385.0},
                                                  {"2.wav", 30.0, 440.0},
                                                  {"3.wav", 30.0, 495.0}}
                                  << "2.mp3" << QString() << qint64(0)
                                  << QStringList{"1.wav", "2.mp3", "2.wav", "3.wav"};
        // The first file decodes in a fraction of a second: it may have ended, and been named,
        // before the end came. Then its output is whole.
        QTest::newRow("decoding") << decodingKind()
                                  << QList<Input>{{"1.mp3", 120.0}, {"2.mp3", 120.0}, {"3.mp3", 120.0}}
                                  << "2.wav"
                                  << "1.wav" << qint64(120) * 44100 * 2 * 2
                                  << QStringList{"1.mp3", "2.mp3", "2.wav", "3.mp3"};
    }
    // Last: after QCoreApplication::exit() no event loop of this process runs any more, until
    // the application's main loop is entered again at the end of each row.
    void endOfTheProgramStopsEveryComponentAndLeavesNothing()
    {
        QFETCH(Kind, kind);
        QFETCH(QList<Input>, inputs);
        QFETCH(QString, existing);
        QFETCH(QString, mayBeDone);
        QFETCH(qint64, wholeSize);
        QFETCH(QStringList, left);

        const ProgramStartsAgain startsAgain; // after the rig has gone
        QTemporaryDir dir;
        Rig r(3);
        r.storeSettings(kind.bitrate, kind.rate);
        QVERIFY(addInputs(r, kind, dir, inputs));
        QVERIFY(test::writeFile(dir.filePath(existing), "precious"));
        bool quit = false;
        QObject::connect(&r.controls, &state::MainControls::changed, [&] {
            if (!quit && r.controls.progressValue() > 0) {
                quit = true;
                QCOMPARE(r.mostBusy, 3);
                QCoreApplication::exit(0); // the window closes, or "E&nd"
            }
        });
        kind.run(r).run();
        QVERIFY(quit);
        for (const QPointer<QObject>& component : r.made)
            QVERIFY(!component);
        QStringList found = test::everythingIn(dir.path());
        if (!mayBeDone.isEmpty() && found.removeOne(mayBeDone))
            QVERIFY(QFileInfo(dir.filePath(mayBeDone)).size() >= wholeSize);
        QCOMPARE(found, left);
        QCOMPARE(test::fileContents(dir.filePath(existing)), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(TestConversionAhead)
#include "test_conversion_ahead.moc"
