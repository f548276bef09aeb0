// Figures of the project list: adding a large selection, opening and saving a large project.
#include "project/ProjectCommands.h"
#include "project/ProjectFile.h"

#include "ScriptedFileDialog.h"
#include "ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace tf;
using namespace tf::project;

namespace {

// Members are built in the order they are declared, so dialog is made after fileDialog and
// commands after list, state, dialog and boxes; moving a member above one it takes would hand over
// a reference to an object not yet built.
struct Fixture
{
    project::ProjectList list;
    state::AppState state;
    platform::ScriptedFileDialog fileDialog;
    CommonDialog dialog{fileDialog};
    platform::ScriptedMessageBoxes boxes;
    ProjectCommands commands{list, state, dialog, boxes};
};

// Builds a path that is distinct for each i because the last number is i itself; for i = 105 it
// gives "/home/user/Music/Artist 8/Album 1/06 - Track title number 105.mp3", with the track field
// padded to two digits by the '0' fill.
QString entryPath(int i)
{
    return QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 - Track title number %4.mp3")
        .arg(i % 97)
        .arg(i % 13)
        .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
        .arg(i);
}

// Prints one result line in the form "BENCH op | ours ms | peer=value ms | target", flushing at
// once so lines keep their order among the stderr messages when output is piped.
void bench(const char* op, double ours, const char* peer, double peerValue, const char* target)
{
    std::printf("BENCH %s | %.1f ms | %s=%.1f ms | %s\n", op, ours, peer, peerValue, target);
    std::fflush(stdout);
}

// Appends a name only if no entry held so far contains it as a substring, so each name scans the
// whole growing list and the cost grows with entries times names; the copy of existing is inside
// the timed span.
double naiveAddMs(const QStringList& existing, const QStringList& names)
{
    QElapsedTimer t;
    t.start();
    QStringList list = existing;
    for (const QString& n : names) {
        if (std::none_of(list.cbegin(), list.cend(), [&](const QString& e) { return e.contains(n); }))
            list.append(n);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    // Add 10,000 files in one selection to a list of 10,000 entries.
    {
        Fixture f;
        QStringList existing;
        for (int i = 0; i < 10000; ++i)
            existing.append(entryPath(i));
        f.list.appendMany(existing);
        QStringList chosen;
        const QString folder = QStringLiteral("/home/user/Music/New Album");
        // Every tenth file keeps its own number and the rest are offset by 20000; i = 3 gives
        // ".../New Album/04 - Track title number 20003.mp3" and i = 10 gives ".../New Album/11 -
        // Track title number 10.mp3". The folder differs from every existing entry, so all 10000
        // are new.
        for (int i = 0; i < 10000; ++i)
            chosen.append(folder + QStringLiteral("/%1 - Track title number %2.mp3")
                                       .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(i + (i % 10 == 0 ? 0 : 20000)));
        // The answer is queued before the timer starts, so only the command's own work is
        // measured.
        f.fileDialog.queueAnswer(chosen);
        QElapsedTimer t;
        t.start();
        f.commands.addFiles();
        const double ours = double(t.nsecsElapsed()) / 1e6;
        QStringList names;
        for (const QString& c : chosen)
            names.append(c);
        // The naive scan is run on a tenth of the names and scaled up.
        const double naive = naiveAddMs(existing, names.mid(0, 1000)) * 10;
        bench("add 10000 selected files to 10000 entries", ours, "naive-scan(est.)", naive, "< 1000 ms");
        // 10000 existing plus 10000 chosen gives 20000 when every selected file was added; a
        // mismatch is only reported and does not change the exit code.
        if (f.list.count() != 20000)
            std::fprintf(stderr, "unexpected count %d\n", f.list.count());
    }

    // Open and save a project of 100,000 entries.
    const QString path = dir.filePath(QStringLiteral("big.m3u"));
    {
        QStringList entries;
        for (int i = 0; i < 100000; ++i)
            entries.append(entryPath(i));
        // Without the file there is nothing to open, so the run ends with 1 before any open or
        // save figure is printed.
        if (!ProjectFile::write(path, entries).ok())
            return 1;

        Fixture f;
        f.fileDialog.queueAnswer({path});
        QElapsedTimer t;
        t.start();
        f.commands.openProject();
        const double ours = double(t.nsecsElapsed()) / 1e6;

        QElapsedTimer p;
        p.start();
        // The comparison reads the same file one line at a time and appends each line, with no
        // batch insert.
        project::ProjectList peerList;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QTextStream in(&file);
            while (!in.atEnd())
                peerList.append(in.readLine());
        }
        const double peer = double(p.nsecsElapsed()) / 1e6;
        bench("open 100000-entry project", ours, "line-by-line-append", peer, "< 500 ms");
        if (f.list.count() != 100000)
            std::fprintf(stderr, "unexpected count %d\n", f.list.count());

        // The save goes through the command with the dialog's next queued answer as the target,
        // while the list still holds the 100000 opened entries.
        const QString out = dir.filePath(QStringLiteral("saved.klt"));
        f.fileDialog.queueAnswer({out});
        t.restart();
        f.commands.saveProject();
        const double save = double(t.nsecsElapsed()) / 1e6;

        p.restart();
        QFile peerFile(dir.filePath(QStringLiteral("peer.klt")));
        if (peerFile.open(QIODevice::WriteOnly)) {
            QTextStream s(&peerFile);
            for (const QString& e : f.list.entries())
                s << e << "\r\n";
        }
        // Closing happens inside the timed span, so writing out to the file is counted as well.
        peerFile.close();
        const double peerSave = double(p.nsecsElapsed()) / 1e6;
        bench("save 100000-entry project", save, "textstream-in-place", peerSave, "< 200 ms");
    }
    return 0;
}
