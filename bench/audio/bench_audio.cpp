// How soon a Play is heard: from the Play command to the first loud sample on the sink's monitor,
// beside paplay of the same file in the same run. Both play to a sound server of the benchmark's
// own whose sink runs all the time (a null sink's monitor wakes late and drops the start), and
// are measured the same way: parec listens to the monitor with a short latency from well before
// the start, and the time is taken when the first loud sample arrives.
#include "PrivateSoundServer.h"
#include "ScriptedServices.h"
#include "TestAudio.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tf;

namespace {

constexpr int kRuns = 7;

// Milliseconds from begin() to the first loud sample heard on the monitor; -1 when none came
// within two seconds.
double firstSoundMs(const std::function<void()>& begin, const std::function<void()>& end)
{
    QProcess monitor;
    monitor.start(QStringLiteral("parec"),
                  {QStringLiteral("-d"), test::PrivateSoundServer::kSink + QStringLiteral(".monitor"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                   QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                   QStringLiteral("--latency-msec=10")});
    if (!monitor.waitForStarted())
        return -1;
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit); // the monitor's start, and silence before
    loop.exec();
    monitor.readAll();

    QElapsedTimer clock;
    double heardMs = -1;
    QByteArray pending;
    QObject::connect(&monitor, &QProcess::readyReadStandardOutput, &loop, [&] {
        pending += monitor.readAllStandardOutput();
        const auto* samples = reinterpret_cast<const qint16*>(pending.constData());
        const qsizetype count = pending.size() / 2;
        if (heardMs < 0 &&
            std::any_of(samples, samples + count, [](qint16 s) { return std::abs(s) > 1000; })) {
            heardMs = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
        pending.remove(0, count * 2);
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    clock.start();
    begin();
    loop.exec();
    end();
    monitor.kill();
    monitor.waitForFinished();
    return heardMs;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    test::PrivateSoundServer server;
    if (!server.start())
        return 1;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    if (!test::writeSineWav(wav, 44100, 2, 1.0))
        return 1;

    test::ScriptedServices outside;
    engine::Engine engine(outside.services, platform::defaultAudioOutputFactory());
    engine.projectList().append(wav);
    engine.projectList().setCurrentIndex(0);
    playback::Transport& transport = engine.transport();

    std::vector<double> ours;
    std::vector<double> paplay;
    for (int run = 0; run < kRuns; ++run) {
        ours.push_back(firstSoundMs([&] { transport.play(); }, [&] { transport.stop(); }));
        QProcess player;
        paplay.push_back(firstSoundMs([&] { player.start(QStringLiteral("paplay"), {wav}); },
                                      [&] {
                                          player.kill();
                                          player.waitForFinished();
                                      }));
    }
    std::printf("BENCH WAV playback: Play to first sound on the sink's monitor (median of %d) | %.1f ms | "
                "paplay=%.1f ms | ratio <= 1.5\n",
                kRuns, median(ours), median(paplay));
    return 0;
}
