// tunefold-cli writes byte for byte what the engine's runs write for the same inputs and
// settings, and needs no display for it.
#include "ScriptedServices.h"
#include "TestAudio.h"

#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tf;

namespace {

// Reads the whole file; a file that cannot be opened gives an empty array, so callers check for
// emptiness to tell a missing output apart from a mismatch.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the tool with every display variable unset; returns its exit code.
int runTool(const QStringList& arguments, QByteArray* out = nullptr)
{
    // The variables are removed from a copy of this process's environment, so the tool must run
    // with no display and no platform plugin chosen for it.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TF_CLI), arguments);
    // Waits up to 120 s; a tool that hangs counts as -1, and so does one that crashes, so a crash
    // can never pass as exit code 0.
    if (!p.waitForFinished(120000))
        return -1;
    // Standard output and error are read only after the process has finished and are joined in
    // that order.
    if (out)
        *out = p.readAllStandardOutput() + p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The engine's run over every file of the list, selected, with the settings rows given.
void engineRun(test::ScriptedServices& outside, const QStringList& files, bool encode)
{
    // The engine is built on the caller's services, so the settings rows written there beforehand
    // are the ones it encodes with.
    engine::Engine engine(outside.services, platform::silentAudioOutputFactory());
    for (const QString& f : files) {
        // Each appended file is at the last index, count() - 1, and is selected there; the run
        // works on the selected files.
        engine.projectList().append(f);
        engine.projectList().setSelected(engine.projectList().count() - 1, true);
    }
    // The caller reads the outputs as soon as this returns, so the run must have written them by
    // then.
    engine.projectList().setCurrentIndex(0);
    encode ? engine.encode() : engine.decode();
}

} // namespace

class TestCliEngineOutputs : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs the settings row indices the engine reads with the argument strings the tool
    // takes for the same bitrate and rate.
    void sameBytesAsTheEngine_data()
    {
        QTest::addColumn<int>("bitrateRow");
        QTest::addColumn<int>("rateRow");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("rate");
        QTest::newRow("128 kbit/s, 44 kHz") << 9 << 2 << "128"
                                            << "44";
        QTest::newRow("32 kbit/s, 22 kHz") << 1 << 1 << "32"
                                           << "22";
        QTest::newRow("160 kbit/s, 22 kHz") << 10 << 1 << "160"
                                            << "22";
    }
    void sameBytesAsTheEngine()
    {
        QFETCH(int, bitrateRow);
        QFETCH(int, rateRow);
        QFETCH(QString, bitrate);
        QFETCH(QString, rate);
        QTemporaryDir engineDir;
        QTemporaryDir toolDir;
        QStringList wavs;
        // Stereo and mono, 44.1 and 48 kHz: the encoder resamples and downmixes alike.
        const struct
        {
            const char* name;
            int channels;
            int rate;
        } inputs[] = {{"stereo.wav", 2, 44100}, {"mono 48k.wav", 1, 48000}};
        for (const auto& in : inputs) {
            // The engine writes each MP3 next to its WAV, so the tool gets its own copies in
            // another folder and its outputs cannot overwrite the engine's.
            const QString path = engineDir.filePath(in.name);
            QVERIFY(test::writeSineWav(path, in.rate, in.channels, 1.3));
            QVERIFY(QFile::copy(path, toolDir.filePath(in.name)));
            wavs << path;
        }
        test::ScriptedServices outside;
        const QString app = conversion::EncodingSettings::applicationName();
        // Both values go under the name EncodingSettings reports, in the "Options" group, as the
        // row numbers from the data.
        outside.settings.write(app, "Options", "Codieren", QString::number(bitrateRow));
        outside.settings.write(app, "Options", "Codieren2", QString::number(rateRow));
        engineRun(outside, wavs, true);

        QByteArray said;
        // Only the folder is passed, so the tool finds both WAV files there itself.
        QCOMPARE(runTool({"encode", "--bitrate", bitrate, "--rate", rate, toolDir.path()}, &said), 0);
        QStringList mp3s;
        for (const auto& in : inputs) {
            const QString mp3 = QString(in.name).replace(".wav", ".mp3");
            const QByteArray expected = bytesOf(engineDir.filePath(mp3));
            QVERIFY2(!expected.isEmpty(), qPrintable(mp3));
            QCOMPARE(bytesOf(toolDir.filePath(mp3)), expected);
            mp3s << engineDir.filePath(mp3);
        }

        // And back: the decode of those MP3 files.
        QTemporaryDir decoded;
        // The same services are reused, so the decode runs with the settings written above.
        engineRun(outside, mp3s, false);
        QCOMPARE(runTool(QStringList{"decode", "--output-dir", decoded.path()} + mp3s, &said), 0);
        for (const QString& mp3 : mp3s) {
            // "mono 48k.mp3" gives "mono 48k.wav"; in engineDir that is also the input's own name,
            // so the expected bytes are those left there by the engine's decode.
            const QString wav = QFileInfo(mp3).completeBaseName() + ".wav";
            const QByteArray expected = bytesOf(engineDir.filePath(wav));
            QVERIFY(!expected.isEmpty());
            QCOMPARE(bytesOf(QDir(decoded.path()).filePath(wav)), expected);
        }
    }
};

// A runner with no GUI application, in keeping with a tool that must work without a display.
QTEST_GUILESS_MAIN(TestCliEngineOutputs)
#include "test_cli_engine_outputs.moc"
