/*
 * Runs a private pulseaudio daemon in a temporary runtime folder and records what its pipe sink
 * plays. start() saves and then redirects this process's PulseAudio environment, launches the
 * daemon with a unix socket and the pipe sink, and polls pactl until the sink is listed.
 * startRecording() copies the sink's pipe into a raw file with cat, and stopRecording() turns that
 * file's 16-bit samples into floats. The destructor stops both processes and restores the saved
 * environment.
 */
#include "PrivateSoundServer.h"
#include "ToolRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace tf::test {

PrivateSoundServer::~PrivateSoundServer()
{
    recorder_.kill();
    recorder_.waitForFinished(3000);
    kill();
    // Each variable gets its old value back, or is unset again if it was unset before start().
    for (size_t i = 0; i < before_.size(); ++i) {
        if (before_[i].second)
            qputenv(kEnvironment[i], before_[i].first);
        else
            qunsetenv(kEnvironment[i]);
    }
}

bool PrivateSoundServer::start()
{
    const QString dir = runtime_.path();
    if (!QDir(dir).mkpath(QStringLiteral("pulse")))
        return false;
    // Saved only on the first start(), so that a restart after kill() does not save the redirected
    // values as the originals.
    if (before_.empty())
        for (const char* name : kEnvironment)
            before_.emplace_back(qgetenv(name), qEnvironmentVariableIsSet(name));
    qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", (dir + QStringLiteral("/pulse")).toLocal8Bit());
    qputenv("PULSE_SERVER", ("unix:" + dir + QStringLiteral("/pulse/native")).toLocal8Bit());
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--disallow-exit"), QStringLiteral("--system=false"), QStringLiteral("-n"),
         QStringLiteral("--load=module-native-protocol-unix socket=") + dir +
             QStringLiteral("/pulse/native auth-anonymous=1"),
         QStringLiteral("--load=module-pipe-sink sink_name=%1 file=%2/sink.pipe format=s16le rate=%3 "
                        "channels=1 use_system_clock_for_timing=yes")
             .arg(kSink, dir)
             .arg(kRate)});
    if (!server_.waitForStarted())
        return false;
    // Answering is not enough: the sink is loaded after the socket.
    const QDeadlineTimer deadline(5000);
    // pactl reaches this server through the PULSE_SERVER value set above.
    while (!deadline.hasExpired()) {
        QByteArray sinks;
        if (runTool(QStringLiteral("pactl"),
                    {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")},
                    &sinks) == 0 &&
            sinks.contains(kSink.toUtf8()))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void PrivateSoundServer::kill()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(3000);
}

bool PrivateSoundServer::startRecording()
{
    recorder_.setStandardOutputFile(runtime_.filePath(QStringLiteral("recording.raw")));
    recorder_.start(QStringLiteral("cat"), {runtime_.filePath(QStringLiteral("sink.pipe"))});
    return recorder_.waitForStarted();
}

std::vector<float> PrivateSoundServer::stopRecording()
{
    recorder_.kill();
    recorder_.waitForFinished(3000);
    QFile f(runtime_.filePath(QStringLiteral("recording.raw")));
    std::vector<float> samples;
    if (!f.open(QIODevice::ReadOnly))
        return samples;
    const QByteArray bytes = f.readAll();
    // Reads the bytes as native-endian 16-bit samples, which matches s16le on little-endian hosts.
    // An odd trailing byte is dropped, and a sample of 16384 becomes 0.5.
    const auto* s = reinterpret_cast<const qint16*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        samples.push_back(s[i] / 32768.f);
    return samples;
}

} // namespace tf::test
