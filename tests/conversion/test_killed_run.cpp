/*
 * Runs a helper program that encodes or decodes the given files, waits until it prints "progress",
 * kills it with SIGKILL and then checks the folder. The data function gives a one-file and a
 * three-file case for each direction. Each case first makes long inputs and puts a file under
 * every output name, so the helper is still working when the kill comes and any overwrite would
 * show. The helper's standard output is the only sign the test has of how far the run got.
 */
#include "Mp3Fixture.h"
#include "TestAudio.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A run whose process is killed (SIGKILL) while files are converted leaves the target folder
// as it was: no partial output, no temporary file, and an existing file of an output's name
// intact. Each run converts three files at once, two of them ahead of their turn.
class TestKilledRun : public QObject
{
    Q_OBJECT
private slots:
    void killedRunLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QStringList>("outputs");
        QTest::newRow("encoding") << "encode" << QStringList{"long 'tone'.wav"}
                                  << QStringList{"long 'tone'.mp3"};
        QTest::newRow("encoding three at once")
            << "encode" << QStringList{"1.wav", "2.wav", "3.wav"} << QStringList{"1.mp3", "2.mp3", "3.mp3"};
        QTest::newRow("decoding") << "decode" << QStringList{"long 'tone'.mp3"}
                                  << QStringList{"long 'tone'.wav"};
        QTest::newRow("decoding three at once")
            << "decode" << QStringList{"1.mp3", "2.mp3", "3.mp3"} << QStringList{"1.wav", "2.wav", "3.wav"};
    }
    void killedRunLeavesTheFolderAsItWas()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, inputs);
        QFETCH(QStringList, outputs);
        QTemporaryDir dir;
        // Long enough that the run is still writing when the kill comes.
        QStringList paths;
        for (const QString& input : inputs) {
            paths << dir.filePath(input);
            if (mode == QLatin1String("encode")) {
                // 120 seconds of stereo tone at 44100 Hz keeps the encoder busy long after the
                // first progress line.
                QVERIFY(tf::test::writeSineWav(paths.last(), 44100, 2, 120.0));
            } else {
                QVERIFY(tf::test::writeSineMp3(paths.last(), tf::test::Tone{300.0, 44100, 2},
                                               tf::test::Mp3Encoding().fastest()));
            }
        }
        for (const QString& output : outputs) {
            QFile existing(dir.filePath(output));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            // Any output that the run renamed over, truncated or wrote into would lose these
            // bytes, which the last loop compares.
            existing.write("precious");
        }

        QProcess helper;
        // TF_RUN_HELPER is a compile-time string naming the helper; the mode comes first and the
        // input paths follow it.
        helper.start(QStringLiteral(TF_RUN_HELPER), QStringList{mode} + paths);
        QVERIFY(helper.waitForStarted(10000));
        QByteArray said;
        // Output can arrive in pieces, so reading goes on until the marker appears; each wait
        // fails after 60 seconds and shows what was said so far.
        while (!said.contains("progress\n")) {
            QVERIFY2(helper.waitForReadyRead(60000), said.constData());
            said += helper.readAllStandardOutput();
        }
        // SIGKILL cannot be caught, so the helper gets no chance to remove anything: the folder
        // afterwards shows only what was already on disk.
        QVERIFY(::kill(pid_t(helper.processId()), SIGKILL) == 0);
        QVERIFY(helper.waitForFinished(10000));
        said += helper.readAllStandardOutput();
        // Without a crash exit and without "done", the folder check could pass merely because the
        // run had finished.
        QVERIFY2(helper.exitStatus() == QProcess::CrashExit && !said.contains("done"),
                 "the run ended before it was killed");

        // The sort gives the order in which this list is compared with everythingIn.
        QStringList expected = inputs + outputs;
        expected.sort();
        QCOMPARE(tf::test::everythingIn(dir.path()), expected);
        for (const QString& output : outputs) {
            QFile existing(dir.filePath(output));
            QVERIFY(existing.open(QIODevice::ReadOnly));
            QCOMPARE(existing.readAll(), QByteArray("precious"));
        }
    }
};

QTEST_GUILESS_MAIN(TestKilledRun)
#include "test_killed_run.moc"
