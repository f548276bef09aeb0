#include "FakeComponents.h"

#include "playback/Mp3Encoder.h"
#include "playback/Mp3Player.h"

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>

#include <mpg123.h>
#include <sndfile.h>

namespace tf::fake {

namespace {
PlayerScript g_player;
EncoderScript g_encoder;
// A QPointer becomes null when its object is destroyed, so the driving functions find no target
// rather than a dangling one.
QPointer<playback::Mp3Player> g_lastPlayer;
QPointer<playback::Mp3Encoder> g_lastEncoder;

// True only when the tool exits normally with code 0 within 60 seconds; a tool that cannot start,
// crashes or times out gives false.
bool runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

PlayerScript& player()
{
    return g_player;
}
EncoderScript& encoder()
{
    return g_encoder;
}
// Restores the defaults and empties the call logs; the per-player states, the encoder state and
// the last-started pointers stay as they are.
void resetScripts()
{
    g_player = PlayerScript();
    g_encoder = EncoderScript();
}

// Every command is logged first, even one that then fails. An Open with a second space straight
// after "Open " leaves the device closed and returns 263, and a status query on a closed device
// also returns 263.
quint32 RecordingDevice::sendString(const QByteArray& command, QByteArray* reply, int replyLength)
{
    commands.append(command);
    if (command.startsWith("Open ")) {
        open = !command.startsWith("Open  ");
        return open ? 0 : 263;
    }
    if (command.startsWith("Close "))
        open = false;
    if (command.startsWith("status ") && reply) {
        if (!open)
            return 263;
        const QByteArray digits = QByteArray::number(lengthMs);
        // The reply is cleared to replyLength NULs and gets at most replyLength - 1 digits, so a
        // NUL follows them: lengthMs 183456 with replyLength 4 gives "183".
        reply->fill('\0', replyLength);
        reply->replace(0, qMin<int>(digits.size(), replyLength - 1), digits.left(replyLength - 1));
    }
    return open ? 0 : 263;
}

} // namespace tf::fake

namespace tf::fake {
namespace {
// The state of one stand-in player.
struct PlayerState
{
    QString input;
    QString output;
    bool opened = false;
    // Set by start and cleared by stop or playerFinish; playerFinish does nothing for a player
    // that is not busy.
    bool busy = false;
    qint32 frames = 0;
    float msPerFrame = 26.122f;
    qint32 lengthMs = 0;
};
// Each live stand-in's state, for the driving functions below.
QHash<const playback::Mp3Player*, PlayerState*> g_playerStates;
} // namespace
} // namespace tf::fake

namespace tf::playback {

using fake::g_encoder;
using fake::g_player;

struct Mp3Player::Impl
{
    fake::PlayerState s;
};

// Registers the state by address so the free driving functions below can look it up; the
// destructor removes the entry again.
Mp3Player::Mp3Player(QObject* parent) : QObject(parent), d(new Impl)
{
    fake::g_playerStates.insert(this, &d->s);
}
Mp3Player::Mp3Player(platform::AudioOutputFactory, QObject* parent) : Mp3Player(parent) {}
Mp3Player::~Mp3Player()
{
    fake::g_playerStates.remove(this);
    delete d;
}

int Mp3Player::open(const QString& input, const QString& output)
{
    g_player.calls << QStringLiteral("open ") + input + QLatin1Char('|') + output;
    fake::PlayerState& s = d->s;
    s.input = input;
    s.output = output;
    // The script's values go in first and stay when libmpg123 cannot read the file, as with
    // made-up paths.
    s.frames = g_player.frames;
    s.msPerFrame = g_player.msPerFrame;
    s.lengthMs = g_player.lengthMs;
    s.opened = false;
    mpg123_init();
    int err = 0;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    long rate = 0;
    int ch = 0, enc = 0;
    // A file counts as opened only when libmpg123 opens it, reads its format and scans it fully;
    // the scan makes the frame count and the length exact.
    if (mpg123_open(h, QFile::encodeName(input).constData()) == MPG123_OK &&
        mpg123_getformat(h, &rate, &ch, &enc) == MPG123_OK && mpg123_scan(h) == MPG123_OK) {
        s.opened = true;
        s.frames = static_cast<qint32>(mpg123_framelength(h));
        // mpg123_tpf gives seconds per frame: a 1152-sample frame at 44100 Hz lasts 0.026122 s,
        // which is 26.122 ms.
        s.msPerFrame = static_cast<float>(mpg123_tpf(h) * 1000.0);
        // mpg123_length counts samples, so 441000 samples at 44100 Hz give 10000 ms.
        s.lengthMs = static_cast<qint32>(mpg123_length(h) * 1000 / rate);
    }
    mpg123_close(h);
    mpg123_delete(h);
    // A forced result overrides the real one: 0 marks the player as opened, and any other value
    // leaves it unopened and is returned as it is.
    if (g_player.forcedOpenResult >= 0) {
        s.opened = g_player.forcedOpenResult == 0;
        return g_player.forcedOpenResult;
    }
    return s.opened ? 0 : 1;
}

void Mp3Player::start()
{
    g_player.calls << QStringLiteral("start");
    fake::g_lastPlayer = this;
    // Busy is set before the opened check because playerFinish ignores a player that is not busy;
    // this way an unopened player still ends, with ok false.
    d->s.busy = true;
    if (!d->s.opened) {
        fake::playerFinish(false, this);
        return;
    }
    // Each waiting start uses up one manual start, and the test ends it later through playerFinish
    // or stop.
    if (g_player.manualStarts > 0) {
        --g_player.manualStarts;
        return;
    }
    if (!d->s.output.isEmpty()) // playbacks wait for stop() or finish()
        fake::playerFinish(true, this);
}

qint32 Mp3Player::frameCount() const
{
    return d->s.frames;
}
float Mp3Player::msPerFrame() const
{
    return d->s.msPerFrame;
}
qint32 Mp3Player::lengthMs() const
{
    return d->s.lengthMs;
}
void Mp3Player::togglePause()
{
    g_player.calls << QStringLiteral("pause");
}
void Mp3Player::stop()
{
    g_player.calls << QStringLiteral("stop");
    // Stop is logged even when the player is idle, but only a busy player emits ended, once, with
    // ok false and the text "stopped".
    if (!d->s.busy)
        return;
    d->s.busy = false;
    // Queued, so the caller still sees the player as playing until the event loop delivers ended.
    QMetaObject::invokeMethod(
        this, [this] { emit ended(false, QStringLiteral("stopped")); }, Qt::QueuedConnection);
}
bool Mp3Player::isBusy() const
{
    return d->s.busy;
}

struct Mp3Encoder::Impl
{
};

} // namespace tf::playback

namespace tf::fake {
namespace {
struct EncoderState
{
    QString input;
    QString output;
    qint32 bitrate = 128000;
    bool half = false;
};
EncoderState g_es;
} // namespace
} // namespace tf::fake

namespace tf::playback {
using fake::g_es;

Mp3Encoder::Mp3Encoder(QObject* parent) : QObject(parent), d(new Impl)
{
    // Each new encoder clears the shared encoder state and becomes the one that encoderProgress
    // and encoderFinish address.
    g_es = {};
    fake::g_lastEncoder = this;
}
Mp3Encoder::~Mp3Encoder()
{
    delete d;
}
int Mp3Encoder::prepare(const QString& input, const QString& output)
{
    g_encoder.calls << QStringLiteral("prepare ") + input + QLatin1Char('|') + output;
    g_es.input = input;
    g_es.output = output;
    SF_INFO info{};
    // The input is only probed: the result is 1 when libsndfile cannot open it and 2 when it has
    // more than two channels.
    SNDFILE* f = sf_open(QFile::encodeName(input).constData(), SFM_READ, &info);
    if (!f)
        return 1;
    sf_close(f);
    return info.channels <= 2 ? 0 : 2;
}
void Mp3Encoder::setBitrate(qint32 bitsPerSecond)
{
    g_encoder.calls << QStringLiteral("bitrate ") + QString::number(bitsPerSecond);
    g_es.bitrate = bitsPerSecond;
}
void Mp3Encoder::setHalfRate(bool half)
{
    g_encoder.calls << QStringLiteral("halfrate ") + QString::number(half ? 1 : 0);
    g_es.half = half;
}
void Mp3Encoder::start()
{
    g_encoder.calls << QStringLiteral("start");
    // A waiting start is ended later by encoderFinish.
    if (g_encoder.manualStarts > 0) {
        --g_encoder.manualStarts;
        return;
    }
    fake::encoderFinish(true);
}
qint32 Mp3Encoder::total() const
{
    return g_encoder.total;
}
void Mp3Encoder::stop() {}
bool Mp3Encoder::isBusy() const
{
    return false;
}

} // namespace tf::playback

namespace tf::fake {

namespace {
// The player that started last, or the one named.
playback::Mp3Player* target(playback::Mp3Player* which)
{
    // Null once the last started player has been destroyed.
    return which ? which : g_lastPlayer.data();
}
} // namespace

void playerProgress(qint32 frame, playback::Mp3Player* which)
{
    playback::Mp3Player* p = target(which);
    QMetaObject::invokeMethod(
        p, [p, frame] { emit p->progress(frame); }, Qt::QueuedConnection);
}

playback::Mp3Player* lastStartedPlayer()
{
    return g_lastPlayer;
}

bool playerBusy(playback::Mp3Player* which)
{
    playback::Mp3Player* p = target(which);
    return p && p->isBusy();
}

void playerFinish(bool ok, playback::Mp3Player* which)
{
    playback::Mp3Player* p = target(which);
    if (!p)
        return;
    PlayerState* d = g_playerStates.value(p);
    // Busy is cleared before ended is posted, so a second finish, or a finish after stop, emits
    // nothing.
    if (!d->busy)
        return;
    d->busy = false;
    QString error;
    // Only a decode, which has a non-empty output, writes a file; a playback just ends with the
    // given ok.
    if (ok && !d->output.isEmpty()) {
        if (g_player.corruptOutput) {
            QFile f(d->output);
            // A short file that is no valid WAV, yet counted as success.
            ok = f.open(QIODevice::WriteOnly) && f.write("RIFF....WAVEjunk") > 0;
        } else {
            // mpg123 -w writes the decoded input as WAV to the output path.
            ok = runTool(QStringLiteral("mpg123"),
                         {QStringLiteral("-q"), QStringLiteral("-w"), d->output, d->input});
        }
        // A failed decode leaves no partial output behind.
        if (!ok) {
            QFile::remove(d->output);
            error = QStringLiteral("decoding failed");
        }
    }
    QMetaObject::invokeMethod(
        p, [p, ok, error] { emit p->ended(ok, error); }, Qt::QueuedConnection);
}

void encoderProgress(qint32 count)
{
    playback::Mp3Encoder* e = g_lastEncoder;
    QMetaObject::invokeMethod(
        e, [e, count] { emit e->progress(count); }, Qt::QueuedConnection);
}

void encoderFinish(bool ok)
{
    playback::Mp3Encoder* e = g_lastEncoder;
    if (!e)
        return;
    EncoderState* d = &g_es;
    QString error;
    // failOnStart takes precedence over corruptOutput and writes nothing.
    if (ok && g_encoder.failOnStart) {
        ok = false;
        error = QStringLiteral("no space left on device");
    } else if (ok && g_encoder.corruptOutput) {
        QFile f(d->output);
        ok = f.open(QIODevice::WriteOnly) && f.write("not an mp3 at all") > 0;
    } else if (ok) {
        // lame takes kilobits, so 128000 becomes "-b 128"; half rate resamples to 22.05 kHz,
        // otherwise to 44.1 kHz.
        ok = runTool(QStringLiteral("lame"),
                     {QStringLiteral("--quiet"), QStringLiteral("-b"), QString::number(d->bitrate / 1000),
                      QStringLiteral("--resample"),
                      d->half ? QStringLiteral("22.05") : QStringLiteral("44.1"), d->input, d->output});
        if (!ok) {
            QFile::remove(d->output);
            error = QStringLiteral("lame failed");
        }
    }
    // When the caller passes ok false, ended carries an empty error text.
    QMetaObject::invokeMethod(
        e, [e, ok, error] { emit e->ended(ok, error); }, Qt::QueuedConnection);
}

} // namespace tf::fake
