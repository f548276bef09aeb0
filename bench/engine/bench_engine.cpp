// Speed and memory of the audio engine against the command-line tools, on generated input.
//
//   bench_engine [--quick]
//
// Prints one line per figure: BENCH <operation> | <ours> | <peer>=<figure> ... | <target>
// --quick uses a 20-minute long file instead of one hour and plays for 10 s instead of 30 s.
#include "Mp3EncoderToFile.h"
#include "Mp3PlayerToFile.h"
#include "codec/Mp3Encoder.h"
#include "codec/Mp3Player.h"
#include "platform/AudioOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sndfile.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace tf::codec;

namespace {

QTextStream out(stdout);

// Music-like stereo content: a changing chord, a little noise, a note envelope.
bool writeMusic(const QString& path, double seconds)
{
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // A fixed seed gives the same noise on every run, so the input stays the same from one
    // benchmark run to the next.
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.f, 0.02f);
    const double chords[4][3] = {
        {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
    // Frames per channel. For example, 180 s gives 7,938,000 frames, written in one-second blocks
    // of 44100 frames.
    const long total = long(seconds * 44100);
    std::vector<float> buf(44100 * 2);
    for (long start = 0; start < total; start += 44100) {
        // The last block is shorter when the length is not a whole number of seconds; only n
        // frames of buf are filled and written.
        const long n = std::min<long>(44100, total - start);
        for (long i = 0; i < n; ++i) {
            const long t = start + i;
            const double sec = double(t) / 44100;
            // The chord changes every two seconds and cycles through the four rows. For example,
            // sec 5.3 gives long(2.65) = 2, so the third row.
            const auto& chord = chords[long(sec / 2) % 4];
            // The envelope restarts every half second and decays from 1 to exp(-1.5), about 0.22,
            // just before each restart.
            const double env = std::exp(-3.0 * std::fmod(sec, 0.5));
            double l = 0, r = 0;
            for (int k = 0; k < 3; ++k) {
                // Each voice is its frequency plus a 0.3-strength tone at twice that frequency.
                const double v =
                    std::sin(2 * M_PI * chord[k] * sec) + 0.3 * std::sin(4 * M_PI * chord[k] * sec);
                // The first voice weighs more on the left and the third on the right, so the two
                // channels differ.
                l += v * (k == 0 ? 0.6 : 0.3);
                r += v * (k == 2 ? 0.6 : 0.3);
            }
            // Samples are interleaved left, right. The largest sum is 1.3 × 1.2 = 1.56, and 0.25
            // scales it to 0.39, so with noise of deviation 0.02 the signal stays well inside ±1.
            buf[size_t(2 * i)] = float(0.25 * env * l) + noise(rng);
            buf[size_t(2 * i + 1)] = float(0.25 * env * r) + noise(rng);
        }
        // A short write closes the file and reports failure; whatever was written so far stays on
        // disk.
        if (sf_writef_float(f, buf.data(), n) != n) {
            sf_close(f);
            return false;
        }
    }
    sf_close(f);
    return true;
}

// RUSAGE_CHILDREN counts only children that have ended and been waited for, so the difference
// around a finished QProcess is that tool's CPU time.
double childCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds of the last measured run (ours or a tool's): the machine is shared, so CPU time
// compares the work done more fairly than wall time.
double lastCpu = 0;

// Returns wall seconds, or -1 when the tool cannot start, does not finish or exits nonzero;
// lastCpu is set only on success.
double runTool(const QString& program, const QStringList& args)
{
    const double cpu0 = childCpuSeconds();
    QProcess p;
    // The tool's error output appears in ours; its standard output stays unread in the process.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted() || !p.waitForFinished(-1) || p.exitCode() != 0)
        return -1;
    lastCpu = childCpuSeconds() - cpu0;
    return t.elapsed() / 1000.0;
}

// Returns the tool's standard output with surrounding whitespace trimmed; it is empty when the
// tool is missing or prints nothing.
QByteArray toolOutput(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed();
}

// The second field of statm is the resident size in pages. With 4096-byte pages each page counts 4
// KB. Returns 0 when the file cannot be opened.
qint64 residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// User plus system CPU of every thread in this process, so work done by the components' worker
// threads counts too.
double selfCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Waits for a component's end event while sampling the resident size; returns seconds.
template <typename Component> double waitForEnd(Component& c, bool* ok, qint64* peakKb = nullptr)
{
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    // ended carries a Result; a failure clears *ok and prints the reason before the loop stops.
    QObject::connect(&c, &Component::ended, &loop, [&](const tf::core::Result<>& result) {
        *ok = result.ok();
        if (!result)
            out << "error: " << result.reason() << Qt::endl;
        loop.quit();
    });
    QTimer sampler;
    // The timer fires only while loop.exec runs. A peak shorter than its 100 ms period can be
    // missed. Without peakKb it samples nothing.
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (peakKb)
            *peakKb = std::max(*peakKb, residentKb());
    });
    sampler.start(100);
    loop.exec();
    // The seconds count from entering this function, which callers reach right after start().
    return t.elapsed() / 1000.0;
}

double encode(const QString& wav, const QString& mp3, qint64* peakKb = nullptr)
{
    tf::test::Mp3EncoderToFile enc;
    // The start is taken before prepare, so opening the files counts in lastCpu.
    const double cpu0 = selfCpuSeconds();
    // Returns -1 when prepare fails or when ended reports a failure.
    if (!enc.prepare(wav, mp3))
        return -1;
    enc.setBitrate(128000);
    enc.setSampleRate(kFullSampleRateHz);
    enc.start();
    bool ok = false;
    const double s = waitForEnd(enc, &ok, peakKb);
    lastCpu = selfCpuSeconds() - cpu0;
    return ok ? s : -1;
}

double decode(const QString& mp3, const QString& wav, qint64* peakKb = nullptr)
{
    // The silent output factory lets decoding run without a sound device.
    tf::test::Mp3PlayerToFile player(tf::platform::silentAudioOutputFactory());
    const double cpu0 = selfCpuSeconds();
    if (!player.open(mp3, wav))
        return -1;
    player.start();
    bool ok = false;
    const double s = waitForEnd(player, &ok, peakKb);
    lastCpu = selfCpuSeconds() - cpu0;
    return ok ? s : -1;
}

bool samePcm(const QString& a, const QString& b)
{
    SF_INFO ia{}, ib{};
    SNDFILE* fa = sf_open(QFile::encodeName(a).constData(), SFM_READ, &ia);
    SNDFILE* fb = sf_open(QFile::encodeName(b).constData(), SFM_READ, &ib);
    // Files that cannot be opened, or that differ in frames, channels or rate, are unequal without
    // reading any samples.
    bool same =
        fa && fb && ia.frames == ib.frames && ia.channels == ib.channels && ia.samplerate == ib.samplerate;
    std::vector<short> ba(65536), bb(65536);
    while (same) {
        // Both files are read in blocks of 65536 samples. A block of different size or content
        // makes them unequal, and reading stops once a read returns nothing.
        const sf_count_t na = sf_read_short(fa, ba.data(), sf_count_t(ba.size()));
        const sf_count_t nb = sf_read_short(fb, bb.data(), sf_count_t(bb.size()));
        if (na != nb || !std::equal(ba.begin(), ba.begin() + na, bb.begin()))
            same = false;
        if (na == 0)
            break;
    }
    if (fa)
        sf_close(fa);
    if (fb)
        sf_close(fb);
    return same;
}

// Fixed-point text with prec decimals. For example, 3.14159 gives "3.14", and a failed run's -1
// gives "-1.00".
QString fmt(double v, int prec = 2)
{
    return QString::number(v, 'f', prec);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --quick may appear anywhere among the arguments.
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    // Encoding a 3-minute WAV at 128 kbit/s, 44.1 kHz.
    if (!writeMusic(path("music.wav"), 180)) {
        out << "cannot write the input" << Qt::endl;
        return 1;
    }
    const double ours = encode(path("music.wav"), path("ours.mp3"));
    // Each measurement overwrites lastCpu, so it is copied right after the run it belongs to.
    const double oursCpu = lastCpu;
    // lame uses the same quality as our encoder, constant 128 kbit/s and 44.1 kHz, so the two
    // outputs are comparable.
    const double lame = runTool(
        QStringLiteral("lame"),
        {QStringLiteral("--quiet"), QStringLiteral("--cbr"), QStringLiteral("-b"), QStringLiteral("128"),
         QStringLiteral("-q"), QString::number(Mp3Encoder::kQuality), QStringLiteral("--resample"),
         QStringLiteral("44.1"), QStringLiteral("--noreplaygain"), path("music.wav"), path("lame.mp3")});
    const double lameCpu = lastCpu;
    const double ffmpegEnc =
        runTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                 path("music.wav"), QStringLiteral("-b:a"), QStringLiteral("128k"), path("ffmpeg.mp3")});
    const double ffmpegEncCpu = lastCpu;
    out << "BENCH encode 3 min 44.1 kHz stereo WAV at 128 kbit/s, q" << Mp3Encoder::kQuality
        << ", wall (s) | " << fmt(ours) << " | lame=" << fmt(lame) << " ffmpeg=" << fmt(ffmpegEnc)
        << " | at most the peers" << Qt::endl;
    out << "BENCH encode, CPU time (s) | " << fmt(oursCpu) << " | lame=" << fmt(lameCpu)
        << " ffmpeg=" << fmt(ffmpegEncCpu) << " ratio-to-lame=" << fmt(oursCpu / lameCpu)
        << " | at most the peers" << Qt::endl;
    const QByteArray probe =
        toolOutput(QStringLiteral("ffprobe"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                    QStringLiteral("stream=bit_rate,sample_rate"), QStringLiteral("-of"),
                    QStringLiteral("csv=p=0"), path("ours.mp3")});
    // Both files' stream facts are printed beside the expected 44100,128000.
    out << "BENCH ffprobe of our MP3 (sample rate,bit rate) | " << QString::fromLatin1(probe) << " | lame="
        << QString::fromLatin1(
               toolOutput(QStringLiteral("ffprobe"),
                          {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                           QStringLiteral("stream=bit_rate,sample_rate"), QStringLiteral("-of"),
                           QStringLiteral("csv=p=0"), path("lame.mp3")}))
        << " | 44100,128000" << Qt::endl;

    // Decoding that MP3 to WAV.
    const double ourDecode = decode(path("ours.mp3"), path("ours.wav"));
    const double ourDecodeCpu = lastCpu;
    // mpg123 decodes our own MP3; its WAV is the reference samePcm compares with.
    const double mpg123 = runTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"),
                                                             path("mpg123.wav"), path("ours.mp3")});
    const double mpg123Cpu = lastCpu;
    const double ffmpegDec = runTool(QStringLiteral("ffmpeg"),
                                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                      QStringLiteral("-i"), path("ours.mp3"), path("ffmpeg.wav")});
    const double ffmpegDecCpu = lastCpu;
    out << "BENCH decode 3 min 128 kbit/s stereo MP3 to WAV, wall (s) | " << fmt(ourDecode)
        << " | mpg123=" << fmt(mpg123) << " ffmpeg=" << fmt(ffmpegDec) << " | at most the peers" << Qt::endl;
    out << "BENCH decode, CPU time (s) | " << fmt(ourDecodeCpu) << " | mpg123=" << fmt(mpg123Cpu)
        << " ffmpeg=" << fmt(ffmpegDecCpu) << " ratio-to-mpg123=" << fmt(ourDecodeCpu / mpg123Cpu)
        << " | at most the peers" << Qt::endl;
    out << "BENCH decoded PCM identical to mpg123 -w | "
        << (samePcm(path("ours.wav"), path("mpg123.wav")) ? "yes" : "NO") << " | mpg123=reference | yes"
        << Qt::endl;

    // Playing it: CPU time of this process.
    {
        const int seconds = quick ? 10 : 30;
        // Plays through the default audio output rather than to a file; CPU time covers exactly
        // the playing span set by the timer.
        Mp3Player player(tf::platform::defaultAudioOutputFactory());
        (void)player.open(path("ours.mp3"), nullptr);
        const double cpu0 = selfCpuSeconds();
        QElapsedTimer t;
        t.start();
        player.start();
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = selfCpuSeconds() - cpu0;
        const double wall = t.elapsed() / 1000.0;
        player.stop();
        // A fresh output is opened only to learn whether it is silent, which labels the line
        // "device" or "silent".
        const auto output = tf::platform::defaultAudioOutputFactory()();
        const bool audible = output->open(44100, 2).ok() && !output->isSilent();
        const QString device = audible ? QStringLiteral("device") : QStringLiteral("silent");
        out << "BENCH play MP3 for " << seconds << " s (" << device << " output), CPU % of one core | "
            << fmt(100.0 * cpu / wall) << " | - | at most 2" << Qt::endl;
    }

    // Memory while encoding and decoding a long file.
    {
        // 1200 s is 20 minutes under --quick; otherwise 60 minutes.
        const double seconds = quick ? 1200 : 3600;
        if (!writeMusic(path("long.wav"), seconds)) {
            out << "cannot write the long input" << Qt::endl;
            return 1;
        }
        // The base is taken after the long input is written. Growth is peak minus base in KB over
        // 1024. For example, 120000 − 100000 gives 19.5 MB.
        const qint64 base = residentKb();
        qint64 peak = base;
        const double encodeS = encode(path("long.wav"), path("long.mp3"), &peak);
        out << "BENCH resident growth encoding " << fmt(seconds / 60, 0) << " min WAV (MB) | "
            << fmt((peak - base) / 1024.0, 1) << " | time=" << fmt(encodeS, 1) << "s | under 20" << Qt::endl;
        // The input goes before decoding writes long.wav at the same path; the base is read again
        // because memory left from encoding may still be resident.
        QFile::remove(path("long.wav"));
        const qint64 base2 = residentKb();
        qint64 peak2 = base2;
        const double decodeS = decode(path("long.mp3"), path("long.wav"), &peak2);
        out << "BENCH resident growth decoding " << fmt(seconds / 60, 0) << " min MP3 (MB) | "
            << fmt((peak2 - base2) / 1024.0, 1) << " | time=" << fmt(decodeS, 1) << "s | under 20"
            << Qt::endl;
    }
    return 0;
}
