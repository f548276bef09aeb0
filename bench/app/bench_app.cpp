// Start-up time to the splash, and the idle main window's CPU use with its clock running.
#include "ScriptedServices.h"
#include "widgets/Label3D.h"
#include "windows/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// From the start of the program to the channel a second start hands its files over: it listens
// once the splash is up and the program holds its single-instance lock. Measured from outside,
// in a runtime folder of its own.
static double startupMs()
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        QTemporaryDir runtime;
        const QString channel = runtime.filePath(QStringLiteral("tunefold-%1.socket").arg(getuid()));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(TUNEFOLD_BINARY, {});
        while (!QFileInfo::exists(channel) && t.elapsed() < 10000 && p.state() != QProcess::NotRunning)
            QThread::usleep(500);
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        p.kill();
        p.waitForFinished(5000);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? atof(argv[1]) : 20.0;

    const double start = startupMs();
    std::printf("BENCH start-up to splash shown (ms, median of 5) | %.1f | | < 300\n", start);

    tf::test::ScriptedServices outside;
    tf::engine::Engine engine(outside.services, tf::platform::defaultAudioOutputFactory());
    tf::windows::MainWindow w(engine);
    w.show();

    int worstLateMs = 0;
    int changes = 0;
    QObject::connect(w.clockLabel(), &tf::widgets::Label3D::propertyChanged, [&](const QString& name) {
        if (name != QLatin1String("Caption"))
            return;
        ++changes;
        worstLateMs = std::max(worstLateMs, QTime::currentTime().msec());
    });
    QTimer::singleShot(500, [] {}); // let the window settle
    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
    app.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double pct = 100.0 * cpu / (wall.nsecsElapsed() / 1e9);
    std::printf("BENCH idle main window CPU (%% of one core over %.0f s) | %.3f | | <= 1\n", seconds, pct);
    std::printf("BENCH clock caption change after each new second (worst ms, %d changes) | %d | | <= 20\n",
                changes, worstLateMs);
    return 0;
}
