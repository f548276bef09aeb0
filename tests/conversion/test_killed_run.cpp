#include "TestAudio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A run whose process is killed (SIGKILL) while a file is converted leaves the target folder
// as it was: no partial output, no temporary file, and an existing file of the output's name
// intact.
class TestKilledRun : public QObject
{
    Q_OBJECT
private slots:
    void killedRunLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("encoding") << "encode"
                                  << "long 'tone'.wav"
                                  << "long 'tone'.mp3";
        QTest::newRow("decoding") << "decode"
                                  << "long 'tone'.mp3"
                                  << "long 'tone'.wav";
    }
    void killedRunLeavesTheFolderAsItWas()
    {
        QFETCH(QString, mode);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QTemporaryDir dir;
        // Long enough that the run is still writing when the kill comes.
        if (mode == QLatin1String("encode")) {
            QVERIFY(tf::test::writeSineWav(dir.filePath(input), 44100, 2, 120.0));
        } else {
            QTemporaryDir scratch;
            const QString wav = scratch.filePath(QStringLiteral("source.wav"));
            QVERIFY(tf::test::writeSineWav(wav, 44100, 2, 300.0));
            QCOMPARE(
                QProcess::execute(QStringLiteral("lame"), {"--quiet", "-q", "9", wav, dir.filePath(input)}),
                0);
        }
        {
            QFile existing(dir.filePath(output));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("precious");
        }

        QProcess helper;
        helper.start(QStringLiteral(TF_RUN_HELPER), {mode, dir.filePath(input)});
        QVERIFY(helper.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("progress\n")) {
            QVERIFY2(helper.waitForReadyRead(60000), said.constData());
            said += helper.readAllStandardOutput();
        }
        QVERIFY(::kill(pid_t(helper.processId()), SIGKILL) == 0);
        QVERIFY(helper.waitForFinished(10000));
        said += helper.readAllStandardOutput();
        QVERIFY2(helper.exitStatus() == QProcess::CrashExit && !said.contains("done"),
                 "the run ended before it was killed");

        QStringList expected{input, output};
        expected.sort();
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            expected);
        QFile existing(dir.filePath(output));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("precious"));
    }
};

QTEST_GUILESS_MAIN(TestKilledRun)
#include "test_killed_run.moc"
