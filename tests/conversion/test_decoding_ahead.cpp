// The decoding run with files decoded ahead of their turn on the real decoder: the outputs
// against one file after the other and against the mpg123 tool, the display, a failure in the
// middle, an input rewritten while it waits, the end of the program; and the display of many
// progress reports at once.
#include "ComponentWatch.h"
#include "EngineRig.h"
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"
#include "ToolRun.h"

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

using namespace tf;
using namespace tf::engine;

namespace {

// The watch is a base of its own before the engine: it outlives the engine, whose end may still report.
struct Rig : ComponentWatch<codec::Player>, test::EngineRig
{
    explicit Rig(int filesAtOnce)
        : test::EngineRig(platform::silentAudioOutputFactory(),
                          {nullptr,
                           [this] {
                               auto decoder = std::make_unique<codec::Mp3Player>();
                               made.append(decoder.get());
                               QObject::connect(decoder.get(), &codec::Player::progress,
                                                [this] { look(controls); });
                               if (whenMade)
                                   whenMade(*decoder);
                               return decoder;
                           },
                           {},
                           nullptr})
    {
        decoding.setFilesAtOnce(filesAtOnce);
        QObject::connect(&controls, &core::MainControls::changed, [this] { look(controls); });
    }

    std::function<void(codec::Player&)> whenMade; // each decoder the run makes, as it is made
};

// A stereo tone at 44.1 kHz encoded as the encoder's command line would, with its Info frame.
bool makeMp3(const QString& path, double seconds, double frequency = 440.0,
             const test::Mp3Encoding& encoding = {})
{
    return test::writeSineMp3(path, {seconds, 44100, 2, frequency}, encoding);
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

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestDecodingAhead : public QObject
{
    Q_OBJECT
private slots:
    // The files after a long first one are decoded while it is shown; every output is the one
    // of one file after the other, byte for byte, and holds the samples the mpg123 tool gives.
    void sameOutputsAsOneFileAfterTheOther()
    {
        QTemporaryDir source;
        QStringList names{"1 long.mp3", "2 lame 22k mono.mp3", "3 lame 8k.mp3", "4 short.mp3"};
        QVERIFY(makeMp3(source.filePath(names[0]), 20.0, 330.0));
        QVERIFY(makeMp3(source.filePath(names[1]), 1.5, 550.0, test::Mp3Encoding().resampledTo(22050).in(test::Mp3Encoding::Mode::Mono)));
        QVERIFY(makeMp3(source.filePath(names[2]), 1.0, 220.0, test::Mp3Encoding().resampledTo(8000)));
        QVERIFY(makeMp3(source.filePath(names[3]), 0.3, 660.0));
        // Real files of every MPEG version, where the shared test files are at hand.
        const QString shared = test::sharedTestData();
        if (shared.isEmpty()) {
            qWarning("the shared test files are absent (TUNEFOLD_TESTDATA): only files made here are decoded");
        } else {
            for (const char* file : {"mpeg/mutagen/silence-44-s.mp3", "mpeg/mutagen/silence-44-s-mpeg2.mp3",
                                     "mpeg/mutagen/silence-44-s-mpeg25.mp3", "mpeg/tinytag/mpeg25_8khz_vbr.mp3"}) {
                const QString name = QFileInfo(QString::fromLatin1(file)).fileName();
                QVERIFY(QFile::copy(QDir(shared).filePath(QString::fromLatin1(file)), source.filePath(name)));
                names << name;
            }
        }
        QTemporaryDir oneByOne, ahead;
        Rig sequential(1), parallel(3);
        for (const QString& name : names) {
            QVERIFY(QFile::copy(source.filePath(name), oneByOne.filePath(name)));
            QVERIFY(QFile::copy(source.filePath(name), ahead.filePath(name)));
            sequential.add(oneByOne.filePath(name));
            parallel.add(ahead.filePath(name));
        }
        sequential.decoding.run();
        parallel.decoding.run();
        QVERIFY2(sequential.messages.shown().isEmpty(), qPrintable(sequential.decoding.lastFailure()));
        QVERIFY2(parallel.messages.shown().isEmpty(), qPrintable(parallel.decoding.lastFailure()));
        QCOMPARE(sequential.mostBusy, 1);
        QCOMPARE(parallel.mostBusy, 3);

        QCOMPARE(test::everythingIn(ahead.path()), test::everythingIn(oneByOne.path()));
        for (const QString& name : names) {
            const QString wav = name.left(name.size() - 4) + ".wav";
            const QByteArray bytes = test::fileContents(oneByOne.filePath(wav));
            QVERIFY2(test::fileContents(ahead.filePath(wav)) == bytes, qPrintable(wav));
            const QString theirs = source.filePath(wav);
            QCOMPARE(test::runTool("mpg123", {"-q", "-w", theirs, source.filePath(name)}), 0);
            const QByteArray samples = formatAndSamples(bytes);
            QVERIFY2(samples.size() > 100, qPrintable(wav));
            QVERIFY2(samples == formatAndSamples(test::fileContents(theirs)), qPrintable(wav));
        }

        // One display per file, in the order of the list, each ending at its whole length.
        QCOMPARE(parallel.displays.size(), names.size());
        QCOMPARE(parallel.displays[0].last(), QStringLiteral("20 / 20 seconds done"));
        QCOMPARE(parallel.displays[1], QStringList{"1 / 1 seconds done"}); // decoded ahead whole
        for (const QStringList& shown : parallel.displays) {
            const QStringList parts = shown.last().split(' ');
            QVERIFY2(parts.size() == 5 && parts[0] == parts[2], qPrintable(shown.last()));
        }
    }

    void failureInTheMiddleShowsAtItsTurnAndLeavesNothingAfter()
    {
        QTemporaryDir dir;
        Rig r(3);
        QVERIFY(makeMp3(dir.filePath("1.mp3"), 10.0));
        writeText(dir.filePath("2.mp3"), "no MPEG audio in here");
        QVERIFY(makeMp3(dir.filePath("3.mp3"), 0.5));
        QVERIFY(makeMp3(dir.filePath("4.mp3"), 0.5));
        for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3"})
            r.add(dir.filePath(name));
        QStringList atTheMessage;
        r.messages.whileShown = [&] { atTheMessage = test::everythingIn(dir.path()); };
        r.decoding.run();

        QCOMPARE(r.messages.shown().size(), 1);
        QCOMPARE(r.messages.shown()[0].text, conversion::texts::kDecodingFailed);
        QVERIFY(r.decoding.lastFailure().contains("2.mp3"));
        QVERIFY(r.mostBusy >= 3); // 3 and 4 were decoded while 1 was shown
        const QStringList left{"1.mp3", "1.wav", "2.mp3", "3.mp3", "4.mp3"};
        QCOMPARE(atTheMessage, left);
        QCOMPARE(test::everythingIn(dir.path()), left);
        QVERIFY(r.controls.listEnabled());
        QVERIFY(!r.controls.progressVisible());
    }

    void inputRewrittenWhileItWaitsIsDecodedAgain()
    {
        QTemporaryDir dir, alone;
        Rig r(2);
        QVERIFY(makeMp3(dir.filePath("1.mp3"), 60.0));
        QVERIFY(makeMp3(dir.filePath("2.mp3"), 0.5, 440.0));
        QVERIFY(makeMp3(alone.filePath("2.mp3"), 1.5, 880.0, test::Mp3Encoding().in(test::Mp3Encoding::Mode::Mono)));
        r.add(dir.filePath("1.mp3"));
        r.add(dir.filePath("2.mp3"));
        bool rewritten = false;
        r.whenMade = [&](codec::Player& decoder) {
            if (r.made.size() != 2)
                return;
            // Another program writes 2.mp3 anew once it is decoded, while 1.mp3 is shown.
            QObject::connect(&decoder, &codec::Player::ended, [&] {
                if (!rewritten && r.displays.size() == 1) {
                    rewritten = true;
                    writeText(dir.filePath("2.mp3"), test::fileContents(alone.filePath("2.mp3")));
                }
            });
        };
        r.decoding.run();
        QVERIFY(rewritten);
        QVERIFY2(r.messages.shown().isEmpty(), qPrintable(r.decoding.lastFailure()));

        Rig reference(1);
        reference.add(alone.filePath("2.mp3"));
        reference.decoding.run();
        const QByteArray expected = test::fileContents(alone.filePath("2.wav"));
        QVERIFY(expected.size() > 1000);
        QCOMPARE(test::fileContents(dir.filePath("2.wav")), expected);
    }

    // Reports that come faster than a display frame reach the status band together; the last
    // one is seen before the file ends.
    void progressReportsAtOnceShowTheLastOne()
    {
        QTemporaryDir dir;
        test::StandInEngineRig r; // its decoders follow r.decoder, one file after the other
        QVERIFY(makeMp3(dir.filePath("a.mp3"), 3.0));
        r.add(dir.filePath("a.mp3"));
        r.decoder.manualStarts = 1;
        core::MainControls& controls = r.controls;
        QStringList captions;
        QObject::connect(&controls, &core::MainControls::changed, [&] {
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

    // Last: after QCoreApplication::exit() no event loop of this process runs any more.
    void endOfTheProgramStopsEveryDecoderAndLeavesNothing()
    {
        QTemporaryDir dir;
        Rig r(3);
        for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) {
            QVERIFY(makeMp3(dir.filePath(name), 120.0));
            r.add(dir.filePath(name));
        }
        writeText(dir.filePath("2.wav"), "precious");
        bool quit = false;
        QObject::connect(&r.controls, &core::MainControls::changed, [&] {
            if (!quit && r.controls.progressValue() > 0) {
                quit = true;
                QCOMPARE(r.mostBusy, 3);
                QCoreApplication::exit(0); // the window closes, or "E&nd"
            }
        });
        r.decoding.run();
        QVERIFY(quit);
        for (const QPointer<codec::Player>& decoder : r.made)
            QVERIFY(!decoder);
        // The first file decodes in a fraction of a second: it may have ended, and been named,
        // before the end came. Then its output is whole; nothing else is left.
        QStringList left = test::everythingIn(dir.path());
        if (left.removeOne(QStringLiteral("1.wav")))
            QVERIFY(QFileInfo(dir.filePath("1.wav")).size() >= qint64(120) * 44100 * 2 * 2);
        QCOMPARE(left, QStringList({"1.mp3", "2.mp3", "2.wav", "3.mp3"}));
        QCOMPARE(test::fileContents(dir.filePath("2.wav")), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(TestDecodingAhead)
#include "test_decoding_ahead.moc"
