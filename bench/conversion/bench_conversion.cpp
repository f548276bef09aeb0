// The encoding and decoding runs against their components alone, on ten 30-second files:
// wall time, the UI thread's CPU time during the run, and the largest gap between two
// progress updates that reach the status band (and the shortest between two displays of a file
// at work). Then each run with files converted ahead on every processor against the same run
// one file after the other, on eight 60-second files.
#include "Mp3EncoderToFile.h"
#include "Mp3PlayerToFile.h"
#include "ScriptedServices.h"
#include "TestAudio.h"

#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "codec/PcmFileFacts.h"
#include "conversion/FilesAtOnce.h"
#include "conversion/OutputCheck.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace tf;
using namespace tf::engine;

namespace {

constexpr int kFiles = 10;
constexpr double kSeconds = 30.0;
constexpr int kRounds = 2;
constexpr int kBatchFiles = 8;
constexpr double kBatchSeconds = 60.0;

// A wave device that opens nothing.
struct NoDevice : codec::WaveDevice
{
    core::Result<> open(const QString&) override
    {
        return core::Result<>::failure(QStringLiteral("no device"));
    }
    void play() override {}
    void pause() override {}
    void stop() override {}
    void close() override {}
    std::optional<qint64> lengthMs() const override { return std::nullopt; }
};

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <typename Component> void waitEnded(Component& c)
{
    QEventLoop loop;
    QObject::connect(&c, &Component::ended, &loop, &QEventLoop::quit);
    loop.exec();
}

struct RunFigures
{
    double wallMs = 0;
    double uiCpuMs = 0;
    qint64 largestGapMs = 0;
    int failures = 0;
};

// The UI thread's CPU time over the wall time of several runs of one kind: their mean share, and
// the highest share of a single run.
struct CpuShare
{
    double cpuMs = 0;
    double wallMs = 0;
    double highest = 0;
    void add(double runCpuMs, double runWallMs)
    {
        cpuMs += runCpuMs;
        wallMs += runWallMs;
        highest = std::max(highest, runCpuMs / runWallMs);
    }
    double mean() const { return wallMs > 0 ? cpuMs / wallMs : 0; }
    // "M % of one core (highest run H %)"
    QByteArray text() const
    {
        return QByteArray::number(mean() * 100, 'f', 2) + " % of one core (highest run " +
               QByteArray::number(highest * 100, 'f', 2) + " %)";
    }
};

// Over every run measured: the shortest time between two progress displays of a file at work;
// -1 while there was none.
qint64 shortestDisplayIntervalMs = -1;

struct Rig
{
    test::ScriptedServices outside;
    Engine engine{outside.services,
                  platform::silentAudioOutputFactory(),
                  {nullptr, nullptr, {}, std::make_unique<NoDevice>()}};
    state::MainControls& controls = engine.controls();
    project::ProjectList& list = engine.projectList();
    // The components alone, for the figures the runs are compared with.
    test::Mp3PlayerToFile player{platform::silentAudioOutputFactory()};
    test::Mp3EncoderToFile encoder;
    conversion::EncodingRun& encoding = engine.encodingRun();
    conversion::ConversionRun& decoding = engine.decodingRun();
    platform::MemorySettingsStore& store = outside.settings;
    platform::ScriptedMessageBoxes& messages = outside.messages;
    const QString app = conversion::EncodingSettings::applicationName(); // the settings' section owner
};

RunFigures measureRun(Rig& r, const QStringList& inputs, conversion::ConversionRun& run)
{
    r.list.replaceAll(inputs);
    for (int i = 0; i < r.list.count(); ++i)
        r.list.setSelected(i, true);
    r.list.setCurrentIndex(0);

    RunFigures f;
    // Gaps between progress updates, counted only while a file is being worked on.
    QElapsedTimer sinceUpdate;
    qint64 largestGap = 0;
    int lastValue = -1;
    QString lastCaption;
    bool shown = false;             // a file's progress is on display
    QElapsedTimer sinceValueChange; // of the file on display
    auto conn = QObject::connect(&r.controls, &state::MainControls::changed, [&] {
        if (!r.controls.progressVisible()) {
            sinceUpdate.invalidate();
            sinceValueChange.invalidate();
            shown = false;
            return;
        }
        const int value = r.controls.progressValue();
        const QString caption = r.controls.statusText();
        if (shown && value == lastValue && caption == lastCaption)
            return;
        // The progress of a file at work moves again: not its first display, nor the display
        // of a file done ahead, nor its last one, which comes with its end.
        if (shown && value != lastValue) {
            if (run.fileInWork() && sinceValueChange.isValid()) {
                const qint64 interval = sinceValueChange.elapsed();
                if (shortestDisplayIntervalMs < 0 || interval < shortestDisplayIntervalMs)
                    shortestDisplayIntervalMs = interval;
            }
            sinceValueChange.start();
        }
        if (sinceUpdate.isValid())
            largestGap = std::max(largestGap, sinceUpdate.elapsed());
        sinceUpdate.start();
        shown = true;
        lastValue = value;
        lastCaption = caption;
    });

    QElapsedTimer wall;
    const double cpu0 = threadCpuMs();
    wall.start();
    run.run();
    f.wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    f.uiCpuMs = threadCpuMs() - cpu0;
    f.largestGapMs = largestGap;
    f.failures = static_cast<int>(r.messages.shown().size());
    r.messages.clear();
    QObject::disconnect(conn);
    return f;
}

// A peer tool run once for each argument list, at most atOnce processes at a time: the wall time
// in ms, or -1 when the tool is missing or fails.
double peerToolBatch(const QString& name, const QList<QStringList>& argumentLists, int atOnce)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return -1;
    QElapsedTimer t;
    t.start();
    QList<QProcess*> running;
    bool failed = false;
    auto reap = [&](int keep) {
        while (running.size() > keep) {
            QProcess* p = running.takeFirst();
            failed |= !p->waitForFinished(120000) || p->exitCode() != 0;
            delete p;
        }
    };
    for (const QStringList& arguments : argumentLists) {
        reap(atOnce - 1);
        auto* p = new QProcess;
        p->start(tool, arguments);
        running << p;
    }
    reap(0);
    return failed ? -1 : static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Sums the wall times of peer batches into one side of a ratio; -1 once any failed.
void addPeerTime(double& sum, double ms)
{
    sum = ms < 0 || sum < 0 ? -1 : sum + ms;
}

QByteArray peerRatioText(const char* peer, double atOnce, double oneByOne)
{
    return atOnce > 0 && oneByOne > 0 ? QByteArray(peer) + '=' + QByteArray::number(atOnce / oneByOne, 'f', 3)
                                      : QByteArray(peer) + QByteArray(" missing or failing");
}

void print(const char* op, double ours, const char* peer, double peerValue, const char* target)
{
    std::printf("BENCH %s | %.1f ms | %s=%.1f ms | %s\n", op, ours, peer, peerValue, target);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList wavs;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(i));
        if (!test::writeSineWav(path, 44100, 2, kSeconds, 220.0 + 40.0 * i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        wavs << path;
    }
    QStringList mp3s;
    for (const QString& w : wavs)
        mp3s << w.left(w.size() - 4) + QStringLiteral(".mp3");

    Rig r;
    r.encoding.setFilesAtOnce(1); // the run's own cost, against the encoder alone
    r.decoding.setFilesAtOnce(1); // and against the player alone
    r.store.write(r.app, QStringLiteral("Options"), QStringLiteral("Codieren"), QStringLiteral("9"));
    r.store.write(r.app, QStringLiteral("Options"), QStringLiteral("Codieren2"), QStringLiteral("2"));

    // Alone and run alternate in the order A B B A each round, so that a change in the load of
    // the machine meanwhile weighs on both sides alike; the sums are compared.
    double encAlone = 0, decAlone = 0, encRunMs = 0, decRunMs = 0;
    CpuShare encCpuShare, decCpuShare, decAloneCpu;
    qint64 encGap = 0, decGap = 0;
    int failures = 0;
    auto encoderAlone = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kFiles; ++i) {
            (void)r.encoder.prepare(wavs[i], dir.filePath(QStringLiteral("alone%1.mp3").arg(i)));
            r.encoder.setBitrate(128000);
            r.encoder.setSampleRate(codec::kFullSampleRateHz);
            r.encoder.start();
            waitEnded(r.encoder);
        }
        encAlone += static_cast<double>(t.nsecsElapsed()) / 1e6;
    };
    auto encodingRun = [&] {
        const RunFigures e = measureRun(r, wavs, r.encoding);
        failures += e.failures;
        encRunMs += e.wallMs;
        encCpuShare.add(e.uiCpuMs, e.wallMs);
        encGap = std::max(encGap, e.largestGapMs);
    };
    auto playerAlone = [&] {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        for (int i = 0; i < kFiles; ++i) {
            (void)r.player.open(mp3s[i], dir.filePath(QStringLiteral("alone%1.wav").arg(i)));
            r.player.start();
            waitEnded(r.player);
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        decAlone += ms;
        decAloneCpu.add(threadCpuMs() - cpu0, ms);
    };
    // Decoding writes toneN.wav over the inputs of the encoding run, from the MP3s.
    auto decodingRun = [&] {
        const RunFigures d = measureRun(r, mp3s, r.decoding);
        failures += d.failures;
        decRunMs += d.wallMs;
        decCpuShare.add(d.uiCpuMs, d.wallMs);
        decGap = std::max(decGap, d.largestGapMs);
    };
    encodingRun(); // makes the MP3 files and warms the caches
    encRunMs = 0;
    encCpuShare = CpuShare();
    for (int round = 0; round < kRounds; ++round) {
        encoderAlone();
        encodingRun();
        encodingRun();
        encoderAlone();
        playerAlone();
        decodingRun();
        decodingRun();
        playerAlone();
    }
    const RunFigures encRun{encRunMs / (2 * kRounds), 0, 0, 0};
    const RunFigures decRun{decRunMs / (2 * kRounds), 0, 0, 0};
    encAlone /= 2 * kRounds;
    decAlone /= 2 * kRounds;

    print("encoding run one file at a time, 10 x 30 s WAV at 128 kbit/s (mean)", encRun.wallMs,
          "encoder alone", encAlone, "<= 1.05 x encoder alone");
    std::printf("BENCH encoding run / encoder alone | %.3f | | <= 1.05\n", encRun.wallMs / encAlone);
    print("decoding run, 10 x 30 s MP3 (mean)", decRun.wallMs, "player alone", decAlone,
          "<= 1.05 x player alone");
    std::printf("BENCH decoding run / player alone | %.3f | | <= 1.05\n", decRun.wallMs / decAlone);
    std::printf("BENCH UI thread CPU during encoding run | %s | | < 3 %%\n", encCpuShare.text().constData());
    std::printf("BENCH UI thread CPU during decoding run | %s | | < 3 %%\n", decCpuShare.text().constData());
    std::printf("BENCH UI thread CPU, player alone | %s | | (the player's own share)\n",
                decAloneCpu.text().constData());
    std::printf(
        "BENCH UI thread CPU of the decoding run beyond the player's | %.2f %% of one core | | < 3 %%\n",
        std::max(0.0, decCpuShare.mean() - decAloneCpu.mean()) * 100);
    std::printf("BENCH largest gap between progress updates, encoding | %lld ms | | <= 100 ms\n",
                static_cast<long long>(encGap));
    std::printf("BENCH largest gap between progress updates, decoding | %lld ms | | <= 100 ms\n",
                static_cast<long long>(decGap));
    // The check of written files alone, per file.
    QElapsedTimer t;
    t.start();
    // As the encoding job checks: the input's rate from its header, its length as the encoder read it.
    for (int i = 0; i < kFiles; ++i) {
        const auto input = codec::PcmFileFacts::read(dir.filePath(QStringLiteral("alone%1.wav").arg(i)));
        (void)conversion::OutputCheck::checkMp3(mp3s[i], input.value().frames, input.value().rate, 128000,
                                                44100);
    }
    const double mp3Check = static_cast<double>(t.nsecsElapsed()) / 1e6 / kFiles;
    t.restart();
    // As the decoding job checks: against the samples the decoder wrote.
    const qint64 decodedSamples = codec::PcmFileFacts::read(wavs[0]).value().frames;
    for (int i = 0; i < kFiles; ++i)
        (void)conversion::OutputCheck::checkWav(wavs[i], decodedSamples, 44100);
    const double wavCheck = static_cast<double>(t.nsecsElapsed()) / 1e6 / kFiles;
    std::printf("BENCH check of a written MP3 (30 s) | %.2f ms | | a few ms\n", mp3Check);
    std::printf("BENCH check of a written WAV (30 s) | %.2f ms | | a few ms\n", wavCheck);

    // A batch on every processor against one file after the other, A B B A.
    QStringList batch;
    for (int i = 0; i < kBatchFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("minute%1.wav").arg(i));
        if (!test::writeSineWav(path, 44100, 2, kBatchSeconds, 250.0 + 30.0 * i)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        batch << path;
    }
    const int filesAtOnce = conversion::filesAtOnceOnThisMachine();
    double oneByOneMs = 0, aheadMs = 0;
    CpuShare aheadCpuShare, oneByOneCpuShare;
    qint64 aheadGap = 0;
    auto batchRun = [&](int atOnce) {
        r.encoding.setFilesAtOnce(atOnce);
        const RunFigures f = measureRun(r, batch, r.encoding);
        failures += f.failures;
        if (atOnce == 1) {
            oneByOneMs += f.wallMs;
            oneByOneCpuShare.add(f.uiCpuMs, f.wallMs);
        } else {
            aheadMs += f.wallMs;
            aheadCpuShare.add(f.uiCpuMs, f.wallMs);
            aheadGap = std::max(aheadGap, f.largestGapMs);
        }
    };
    // What this machine gives processes of the lame tool on the same files, the same way.
    QList<QStringList> lameArguments;
    for (int i = 0; i < batch.size(); ++i)
        lameArguments.append({QStringLiteral("--quiet"), QStringLiteral("-q"), QStringLiteral("3"),
                              QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("--resample"),
                              QStringLiteral("44.1"), batch[i],
                              dir.filePath(QStringLiteral("peer%1.mp3").arg(i))});
    double lameAtOnce = 0, lameOneByOne = 0;
    for (int round = 0; round < kRounds; ++round) {
        batchRun(1);
        batchRun(filesAtOnce);
        batchRun(filesAtOnce);
        batchRun(1);
        for (const int atOnce : {1, filesAtOnce, filesAtOnce, 1})
            addPeerTime(atOnce == 1 ? lameOneByOne : lameAtOnce,
                        peerToolBatch(QStringLiteral("lame"), lameArguments, atOnce));
    }
    std::printf("BENCH encoding run, 8 x 60 s WAV at 128 kbit/s, %d processors, %d files at once (mean) | "
                "%.1f ms | one after the other=%.1f ms | <= 0.6 x one after the other on 2 processors\n",
                QThread::idealThreadCount(), filesAtOnce, aheadMs / (2 * kRounds),
                oneByOneMs / (2 * kRounds));
    std::printf("BENCH encoding run on %d processors / one file after the other | %.3f | %s | <= 0.6\n",
                QThread::idealThreadCount(), aheadMs / oneByOneMs,
                peerRatioText("lame processes", lameAtOnce, lameOneByOne).constData());
    std::printf("BENCH UI thread CPU during the encoding run one file after the other | %s | | < 3 %%\n",
                oneByOneCpuShare.text().constData());
    std::printf("BENCH UI thread CPU during the encoding run on %d processors | %s | | < 3 %%\n",
                QThread::idealThreadCount(), aheadCpuShare.text().constData());
    std::printf(
        "BENCH largest gap between progress updates, encoding on %d processors | %lld ms | | < 100 ms\n",
        QThread::idealThreadCount(), static_cast<long long>(aheadGap));

    // The decoding run over the MP3 files the batch made, the same way.
    QStringList batchMp3s;
    for (const QString& w : batch)
        batchMp3s << w.left(w.size() - 4) + QStringLiteral(".mp3");
    double decOneByOneMs = 0, decAheadMs = 0;
    CpuShare decAheadCpuShare, decOneByOneCpuShare;
    qint64 decAheadGap = 0;
    auto decodingBatchRun = [&](int atOnce) {
        r.decoding.setFilesAtOnce(atOnce);
        const RunFigures f = measureRun(r, batchMp3s, r.decoding);
        failures += f.failures;
        if (atOnce == 1) {
            decOneByOneMs += f.wallMs;
            decOneByOneCpuShare.add(f.uiCpuMs, f.wallMs);
        } else {
            decAheadMs += f.wallMs;
            decAheadCpuShare.add(f.uiCpuMs, f.wallMs);
            decAheadGap = std::max(decAheadGap, f.largestGapMs);
        }
    };
    // What this machine gives processes of the mpg123 tool on the same files, the same way.
    QList<QStringList> mpg123Arguments;
    for (int i = 0; i < batchMp3s.size(); ++i)
        mpg123Arguments.append({QStringLiteral("-q"), QStringLiteral("-w"),
                                dir.filePath(QStringLiteral("peer%1.wav").arg(i)), batchMp3s[i]});
    double peerAtOnce = 0, peerOneByOne = 0;
    for (int round = 0; round < kRounds; ++round) {
        decodingBatchRun(1);
        decodingBatchRun(filesAtOnce);
        decodingBatchRun(filesAtOnce);
        decodingBatchRun(1);
        for (const int atOnce : {1, filesAtOnce, filesAtOnce, 1})
            addPeerTime(atOnce == 1 ? peerOneByOne : peerAtOnce,
                        peerToolBatch(QStringLiteral("mpg123"), mpg123Arguments, atOnce));
    }
    const QByteArray peerRatio = peerRatioText("mpg123 -w processes", peerAtOnce, peerOneByOne);
    std::printf("BENCH decoding run, 8 x 60 s MP3 at 128 kbit/s, %d processors, %d files at once (mean) | "
                "%.1f ms | one after the other=%.1f ms | <= 0.6 x one after the other on 2 processors\n",
                QThread::idealThreadCount(), filesAtOnce, decAheadMs / (2 * kRounds),
                decOneByOneMs / (2 * kRounds));
    std::printf("BENCH decoding run on %d processors / one file after the other | %.3f | %s | <= 0.6\n",
                QThread::idealThreadCount(), decAheadMs / decOneByOneMs, peerRatio.constData());
    std::printf("BENCH UI thread CPU during the decoding run on %d processors | %s | | < 3 %%\n",
                QThread::idealThreadCount(), decAheadCpuShare.text().constData());
    std::printf("BENCH UI thread CPU during the decoding run one file after the other | %s | | < 3 %%\n",
                decOneByOneCpuShare.text().constData());
    std::printf(
        "BENCH largest gap between progress updates, decoding on %d processors | %lld ms | | < 100 ms\n",
        QThread::idealThreadCount(), static_cast<long long>(decAheadGap));
    std::printf("BENCH shortest time between two progress displays of a file at work, every run | %lld ms | "
                "| >= 17 ms (a display frame at 60 Hz)\n",
                static_cast<long long>(shortestDisplayIntervalMs));

    if (failures)
        std::printf("runs ended in the error message %d times\n", failures);
    return failures ? 1 : 0;
}
