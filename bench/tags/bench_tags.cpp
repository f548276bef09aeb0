// Times the tag editor's component on a 5 MB MP3: reset + open + reading every header and tag
// value, and a save of the ID3v1 tag; mutagen's time for the same read runs beside it.

#include "tags/Mp3Info.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Runs for each timed loop; the copy-and-rename loop uses a tenth of this, 30, because each pass
// copies the whole file.
constexpr int kRuns = 300;

// Sorts the caller's vector in place and takes the upper middle, index 150 of 300, turning
// nanoseconds into milliseconds.
double medianMs(std::vector<qint64>& ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

// An empty result stands for every failure: not started within 10 s, not finished within 10
// minutes, or a nonzero exit code.
QString runText(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// About 5 MB: 130 s of a mono sine at 320 kbit/s, encoded by the lame tool.
bool makeMp3(const QString& raw, const QString& mp3)
{
    constexpr int rate = 44100;
    constexpr int seconds = 130;
    // 44100 samples a second for 130 s is 5733000 16-bit samples, 11466000 bytes of raw input; at
    // 320 kbit/s the MP3 comes to about 320000 × 130 / 8 = 5.2 MB.
    QByteArray pcm(rate * seconds * 2, Qt::Uninitialized);
    auto* s = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < rate * seconds; ++i)
        s[i] = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly) || f.write(pcm) != pcm.size())
        return false;
    f.close();
    QProcess lame;
    // Raw input at 44.1 kHz, 16 bits, encoded as mono at a constant 320 kbit/s with no console
    // output.
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("44.1"),
                QStringLiteral("--bitwidth"), QStringLiteral("16"), QStringLiteral("-m"), QStringLiteral("m"),
                QStringLiteral("-b"), QStringLiteral("320"), QStringLiteral("--silent"), raw, mp3});
    return lame.waitForStarted(10000) && lame.waitForFinished(600000) && lame.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("bench 5mb.mp3"));
    if (!makeMp3(dir.filePath(QStringLiteral("in.raw")), mp3)) {
        out << "bench_tags: could not make the 5 MB MP3 with the lame tool\n";
        return 1;
    }
    const double mb = QFile(mp3).size() / 1e6;

    tf::tags::Mp3Info info;
    if (!info.open(mp3)) {
        out << "bench_tags: the generated file does not open\n";
        return 1;
    }
    // The file is tagged and saved once before any timing, so every timed read finds tag values
    // and every timed save rewrites an existing tag.
    info.setTitle(QStringLiteral("Benchmark"));
    info.setArtist(QStringLiteral("Tunefold"));
    info.setYear(2026);
    info.setGenre(7);
    if (!info.write().ok()) {
        out << "bench_tags: the first save failed\n";
        return 1;
    }

    std::vector<qint64> read;
    // Every value read is summed here and tested at the end, so the reads are kept in use and
    // their cost stays in the timings.
    qint64 sink = 0;
    QElapsedTimer t;
    for (int i = 0; i < kRuns; ++i) {
        t.start();
        // A fresh object in each run, so no state carries over and construction is part of the
        // timed span.
        tf::tags::Mp3Info m;
        m.reset();
        const bool opened = m.open(mp3).ok();
        sink += opened + m.layer().size() + m.sampleRate() + m.bitrate() + m.protection() + m.copyright() +
                m.original() + m.hasTag() + m.artist().size() + m.title().size() + m.album().size() +
                m.comment().size() + m.year() + m.genre();
        read.push_back(t.nsecsElapsed());
    }

    std::vector<qint64> save;
    for (int i = 0; i < kRuns; ++i) {
        // The title changes outside the timed span, so each save writes different content.
        info.setTitle(QStringLiteral("Benchmark %1").arg(i));
        t.start();
        const bool ok = info.write().ok();
        save.push_back(t.nsecsElapsed());
        if (!ok) {
            out << "bench_tags: a save failed\n";
            return 1;
        }
    }

    // The alternative way to a safe save, measured for comparison: copy the whole file to a
    // temporary file beside it, put the trailer on the copy, rename it over the original.
    std::vector<qint64> copySave;
    // An ID3v1 tag is the last 128 bytes of the file, so the comparison overwrites exactly that
    // many bytes of the copy.
    const QByteArray trailer(128, 'T');
    const QString temp = mp3 + QStringLiteral(".tmp");
    for (int i = 0; i < kRuns / 10; ++i) {
        t.start();
        QFile::remove(temp);
        QFile::copy(mp3, temp);
        QFile f(temp);
        if (!f.open(QIODevice::ReadWrite) || !f.seek(f.size() - 128) || f.write(trailer) != 128)
            return 1;
        f.close();
        // QFile::rename does not replace an existing file, so the original is removed first.
        QFile::remove(mp3);
        QFile::rename(temp, mp3);
        copySave.push_back(t.nsecsElapsed());
    }

    // mutagen: MPEG header and tags of the same file, median of the same number of runs.
    const QString script = QStringLiteral("import sys, time, mutagen.mp3\n"
                                          "p = sys.argv[1]; ts = []\n"
                                          "for _ in range(%1):\n"
                                          "    t = time.perf_counter(); f = mutagen.mp3.MP3(p); "
                                          "f.info.bitrate; f.tags; ts.append(time.perf_counter() - t)\n"
                                          "ts.sort(); print('%.4f' % (ts[len(ts)//2] * 1000))\n")
                               .arg(kRuns);
    // The script runs the same number of reads and prints its median with four decimals, taken at
    // the same middle index.
    QString mutagen = runText(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, mp3});
    mutagen = mutagen.isEmpty() ? QStringLiteral("unavailable") : mutagen + QStringLiteral(" ms");

    out << "BENCH reset+open+read header and tag (" << QString::number(mb, 'f', 1) << " MB MP3, median of "
        << kRuns << ") | " << QString::number(medianMs(read), 'f', 4) << " ms | mutagen MP3()=" << mutagen
        << " | < 1 ms\n";
    out << "BENCH save ID3v1 tag (" << QString::number(mb, 'f', 1) << " MB MP3, median of " << kRuns << ") | "
        << QString::number(medianMs(save), 'f', 4) << " ms | mutagen MP3()=" << mutagen << " | < 2 ms\n";
    out << "BENCH save ID3v1 tag by temp copy + rename (not used) | "
        << QString::number(medianMs(copySave), 'f', 4) << " ms | mutagen MP3()=" << mutagen << " | < 2 ms\n";
    return sink == -1 ? 2 : 0;
}
