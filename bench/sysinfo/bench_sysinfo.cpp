// The open system information window: the CPU it costs while idle, and how soon a change in
// free memory reaches its "Free RAM" row. The same figures are taken for a window that
// refreshes every millisecond, the naive way, for comparison.
//
// CPU is taken with the window reading the real /proc/meminfo. The latency is taken with the
// window reading a meminfo file that the benchmark rewrites: on a shared machine the real
// free memory moves by hundreds of megabytes on its own, which would drown the signal.

#include "sysinfo/MemoryText.h"
#include "windows/sysinfo/SystemInfoWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using tf::sysinfo::SystemFacts;
using tf::windows::SystemInfoWindow;

namespace {
// utime + stime of this process in seconds.
double processCpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble(); // fields 14, 15
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

SystemInfoWindow* openWindow(QWidget* owner, const SystemFacts::Sources& sources, int refreshMs)
{
    auto* window = new SystemInfoWindow(owner, sources, refreshMs);
    window->open();
    runFor(200); // activation and first fill
    return window;
}

void closeWindow(SystemInfoWindow* window)
{
    window->okButton()->click();
    runFor(50);
}

double cpuPercent(QWidget* owner, int refreshMs, int ms)
{
    SystemInfoWindow* window = openWindow(owner, {}, refreshMs);
    const double before = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(ms);
    const double percent = 100.0 * (processCpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
    closeWindow(window);
    return percent;
}

bool writeMeminfo(const QString& path, quint64 availableKb)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("MemTotal:       16777216 kB\nMemFree:         1000000 kB\nMemAvailable:   " +
               QByteArray::number(availableKb) + " kB\n");
    return true;
}

struct Latency
{
    double median = -1;
    double worst = -1;
};

// Milliseconds from rewriting meminfo to the row showing the new figure, at random phases of
// the refresh.
Latency latency(QWidget* owner, int refreshMs, int samples)
{
    QTemporaryDir proc;
    const QString meminfo = proc.path() + QStringLiteral("/meminfo");
    if (!writeMeminfo(meminfo, 4000000))
        return {};
    SystemInfoWindow* window = openWindow(owner, {proc.path(), QStringLiteral("/etc/os-release")}, refreshMs);
    const auto* freeRow = window->findChild<QLabel*>(QStringLiteral("Label14"));

    std::vector<double> times;
    for (int i = 0; i < samples; ++i) {
        runFor(int(QRandomGenerator::global()->bounded(20, 120)));
        const quint64 availableKb = 4000000 + quint64(i + 1) * 1024;
        const QString expected = tf::sysinfo::memoryBytesText(availableKb * 1024);
        QElapsedTimer clock;
        clock.start();
        if (!writeMeminfo(meminfo, availableKb))
            break;
        while (freeRow->text() != expected && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (freeRow->text() != expected)
            break;
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    closeWindow(window);
    if (times.size() != size_t(samples))
        return {};
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget owner;
    owner.resize(200, 100);
    owner.show();

    const double oursCpu = cpuPercent(&owner, SystemInfoWindow::kRefreshMs, 20000);
    const double naiveCpu = cpuPercent(&owner, 1, 5000);
    const Latency ours = latency(&owner, SystemInfoWindow::kRefreshMs, 60);
    const Latency naive = latency(&owner, 1, 20);

    std::printf(
        "BENCH SystemInfo open, CPU over 20 s | %.2f %% of one core | refresh-every-1ms=%.2f %% | <= 2 %%\n",
        oursCpu, naiveCpu);
    std::printf(
        "BENCH SystemInfo free-memory change to row, median of 60 | %.1f ms | refresh-every-1ms=%.1f ms | "
        "<= 100 ms\n",
        ours.median, naive.median);
    std::printf(
        "BENCH SystemInfo free-memory change to row, worst of 60 | %.1f ms | refresh-every-1ms=%.1f ms | "
        "<= 100 ms\n",
        ours.worst, naive.worst);
    const bool holds = oursCpu <= 2.0 && ours.worst >= 0 && ours.worst <= 100.0;
    return holds ? 0 : 1;
}
