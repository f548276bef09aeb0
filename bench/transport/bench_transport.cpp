// A WAV playback on the real wave-audio device: how long after each whole second of playing
// time the status text changes, and how often Timer2 wakes the UI thread meanwhile.
#include "ScriptedServices.h"
#include "TestAudio.h"

#include "engine/Engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tf;
using namespace tf::engine;

namespace {

// Counts the ticks of Timer2 as the clock reads seen by the transport.
class CountingClock : public platform::Clock
{
public:
    // Each read of the time counts as one tick; the counter is mutable because the override is
    // const.
    qint64 tickMs() const override
    {
        ++reads;
        return inner.tickMs();
    }
    // Also read directly by the lag check, which bypasses the counter so those reads are not taken
    // for ticks.
    platform::SteadyClock inner;
    mutable int reads = 0;
};

// CPU time of the calling thread only, here the UI thread; tv_sec 2 and tv_nsec 500000000 give
// 2500 ms.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr double kSeconds = 5.0;
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("tone.wav"));
    if (!test::writeSineWav(wav, 44100, 2, kSeconds))
        return 1;

    test::ScriptedServicesWith<CountingClock> outside;
    Engine engine(outside.services, platform::defaultAudioOutputFactory());
    const state::AppState& state = engine.state();
    const state::MainControls& controls = engine.controls();
    project::ProjectList& list = engine.projectList();
    const CountingClock& clock = outside.clock;
    playback::Transport& transport = engine.transport();
    // A single entry made current so that play has a file to start.
    list.append(wav);
    list.setCurrentIndex(0);

    qint64 worstLagMs = 0;
    int lastSecond = 0;
    QObject::connect(&controls, &state::MainControls::changed, [&] {
        const QString caption = controls.statusText();
        // The first word of the status text is taken as the second count, so "3 seconds" gives 3.
        const int second = caption.section(QLatin1Char(' '), 0, 0).toInt();
        if (caption.endsWith(QStringLiteral(" seconds")) && second > lastSecond) {
            lastSecond = second;
            // Lateness is the time since the wave started, minus the whole seconds shown; 3004 ms
            // after the start for "3 seconds" is 4 ms late.
            const qint64 elapsed = clock.inner.tickMs() - static_cast<qint64>(state.playback.waveStartMs);
            worstLagMs = std::max(worstLagMs, elapsed - second * 1000);
        }
    });

    const double cpu0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    transport.play();
    // Taken after play returns, so reads made while starting are not counted as ticks.
    const int readsAtStart = clock.reads;
    QEventLoop loop;
    QTimer poll;
    // Checks every 50 ms and ends the loop once the transport's wave timer has stopped.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!transport.waveTimerActive())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    const double cpu = threadCpuMs() - cpu0;
    transport.stop();

    std::printf("BENCH WAV playback: status text change after each whole second | %lld ms late at most | "
                "1 ms timer=1 ms | <= 5 ms\n",
                static_cast<long long>(worstLagMs));
    std::printf("BENCH WAV playback: Timer2 ticks per second | %.1f | 1 ms timer=1000 | a few\n",
                (clock.reads - readsAtStart) / seconds);
    std::printf("BENCH WAV playback: UI thread CPU | %.2f %% of one core | | < 1 %%\n",
                100.0 * cpu / (seconds * 1000));
    // Success means the status reached the last whole second, 5 for the 5 s tone.
    return lastSecond == static_cast<int>(kSeconds) ? 0 : 1;
}
