// Soak: one encoding run over 100 generated WAV files and one decoding run back, through the
// main window's own commands with scripted message boxes; the resident size is read before,
// between and after the runs.
#include "ScriptedServices.h"
#include "TestAudio.h"
#include "windows/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace tf;
using namespace tf::engine;
using namespace tf::windows;

namespace {

constexpr int kFiles = 100;
constexpr double kSeconds = 3.0;
constexpr double kTargetGrowthMb = 10.0;

// VmRSS of this process in kB, or -1.
long residentKb()
{
    // Reads the Linux proc status file of this process and returns -1 when it cannot be opened or
    // has no VmRSS line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // For a line "VmRSS:   123456 kB", dropping the six-character key and trimming leaves "123456
    // kB", whose first space-separated word converts to 123456.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Puts the files in the project list, marks every entry selected and makes the first one current.
void selectAll(MainWindow& w, const QStringList& entries)
{
    w.engine().projectList().replaceAll(entries);
    for (int i = 0; i < entries.size(); ++i)
        w.engine().projectList().setSelected(i, true);
    w.engine().projectList().setCurrentIndex(0);
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless the caller set one, so the soak can run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    QStringList wavs;
    QStringList mp3s;
    for (int i = 0; i < kFiles; ++i) {
        // The index is padded to three digits, so file 7 is named "soak 007".
        const QString base = dir.filePath(QStringLiteral("soak %1").arg(i, 3, 10, QLatin1Char('0')));
        // Each input gets its own tone, 220 Hz plus 7 Hz per index (913 Hz for index 99), at 44100
        // Hz in two channels.
        if (!test::writeSineWav(base + QStringLiteral(".wav"), 44100, 2, kSeconds, 220.0 + i * 7)) {
            std::fprintf(stderr, "cannot write the soak inputs in %s\n", qPrintable(dir.path()));
            return 1;
        }
        wavs << base + QStringLiteral(".wav");
        // Same base names as the inputs, so mp3s[i] is the file the encoding run is expected to
        // make from wavs[i].
        mp3s << base + QStringLiteral(".mp3");
    }

    test::ScriptedServices outside;
    platform::ScriptedMessageBoxes& messages = outside.messages;
    Engine engine(outside.services, platform::defaultAudioOutputFactory());
    MainWindow w(engine);
    w.show();
    // Lets the window finish showing before the first resident-size reading.
    QCoreApplication::processEvents();

    const long start = residentKb();
    QElapsedTimer timer;
    timer.start();
    selectAll(w, wavs);
    w.action(MenuAction::Encode)->trigger(); // returns when the run is over
    const double encodeSeconds = timer.elapsed() / 1000.0;
    const long afterEncode = residentKb();

    // Decode into WAV files of the same names: each replaces its input only when complete.
    timer.restart();
    selectAll(w, mp3s);
    w.action(MenuAction::Decode)->trigger();
    const double decodeSeconds = timer.elapsed() / 1000.0;
    // Handles pending events so work posted at the end of the decoding run is done before the last
    // reading.
    QCoreApplication::processEvents();
    const long end = residentKb();

    int written = 0;
    for (const QString& mp3 : mp3s)
        written += QFile::exists(mp3) ? 1 : 0;
    // Any message box shown or any missing MP3 counts as failure and exits with 1 before the
    // growth figure is judged.
    if (!messages.shown().isEmpty() || written != kFiles) {
        std::fprintf(stderr, "soak run failed: %d of %d MP3 files, message: %s\n", written, kFiles,
                     qPrintable(messages.shown().value(0).text));
        return 1;
    }

    // Growth between the first and last readings in MB; 20480 kB more gives 20.0.
    const double growthMb = (end - start) / 1024.0;
    std::printf("soak: %d files of %.0f s; RSS start %ld kB, after encoding %ld kB, end %ld kB\n", kFiles,
                kSeconds, start, afterEncode, end);
    std::printf("BENCH soak: encoding run over %d WAV files of %.0f s (s) | %.1f | |\n", kFiles, kSeconds,
                encodeSeconds);
    std::printf("BENCH soak: decoding run back over %d MP3 files (s) | %.1f | |\n", kFiles, decodeSeconds);
    std::printf("BENCH soak: resident growth over both runs (MB) | %.1f | | < %.0f\n", growthMb,
                kTargetGrowthMb);
    // Exit 2 when growth reaches the 10 MB target, keeping it apart from the failure code 1.
    return growthMb < kTargetGrowthMb ? 0 : 2;
}
