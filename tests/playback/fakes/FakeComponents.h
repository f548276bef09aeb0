#pragma once

// Stand-ins for the player and encoder components, linked in place of the real ones so that
// the transport and the runs can be driven step by step. Where a stand-in writes a file it
// uses the real command-line codecs (lame, mpg123), so what the runs check is real audio.

#include "playback/MciDevice.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>

namespace tf::playback {
class Mp3Player;
}

namespace tf::fake {

struct PlayerScript
{
    QStringList calls;          // "open <in>|<out>", "start", "pause", "stop"
    int forcedOpenResult = -1;  // -1: 0 when libmpg123 finds MPEG audio in the file, else 1
    int manualStarts = 0;       // this many next starts wait for finish()/stop() (decodes included)
    bool corruptOutput = false; // a decode writes a broken WAV file and reports success
    qint32 frames = 0;          // frameCount() etc. when no real file was opened
    float msPerFrame = 26.122f;
    qint32 lengthMs = 0;
};

struct EncoderScript
{
    QStringList calls; // "prepare <in>|<out>", "bitrate <n>", "halfrate <0|1>", "start"
    qint32 total = 8;
    int manualStarts = 0;       // this many next starts wait for finish()
    bool failOnStart = false;   // the start ends unsuccessfully, writing nothing
    bool corruptOutput = false; // writes a file that is no MP3 and reports success
};

PlayerScript& player();
EncoderScript& encoder();
void resetScripts();

// Drive a stand-in: the player named, or else the player that started last, and the last
// constructed encoder. Events are queued, as the real ones are.
void playerProgress(qint32 frame, playback::Mp3Player* which = nullptr);
void playerFinish(bool ok, playback::Mp3Player* which = nullptr);
bool playerBusy(playback::Mp3Player* which = nullptr);
playback::Mp3Player* lastStartedPlayer();
void encoderProgress(qint32 count);
void encoderFinish(bool ok);

// A wave-audio device that records the command strings and answers "status <alias> length
// wait" with lengthMs while a file is open (a non-empty path was opened).
class RecordingDevice : public playback::MciDevice
{
public:
    quint32 sendString(const QByteArray& command, QByteArray* reply, int replyLength) override;
    QByteArrayList commands;
    qint64 lengthMs = 183456;
    bool open = false;
};

} // namespace tf::fake
