#pragma once

#include "codec/MciDevice.h"

#include <QString>

namespace tf {
struct AppState;
}

namespace tf::playback {

// The six wave-audio device operations and GetShortPath, sending exactly these strings:
//   WaveOpen:   "Close " + alias, then "Open " + path + " Type Waveaudio alias " + alias
//   WavePlay:   "Play " + alias          WavePause: "Pause " + alias
//   WaveStop:   "Stop " + alias + " wait" WaveClose: "Close " + alias (then nothing plays)
//   WaveLength: "status " + alias + " length wait" -> 30-character reply buffer
class WaveCommands
{
public:
    WaveCommands(codec::MciDevice& device, AppState& state) : device_(device), state_(state) {}

    QString deviceAlias; // "wav" once the main window has loaded
    QString devicePath;  // set by GetShortPath

    // devicePath = the path in double quotes, each double quote in it written twice, when
    // it names something that exists; "" otherwise.
    void setDevicePathFor(const QString& path);
    void open(const QString& path);
    void play();
    void pause();
    void stop();
    void close();
    QString lengthReply(); // always 30 characters: digits, NUL, rest of the buffer

private:
    void send(const QString& command);
    codec::MciDevice& device_;
    AppState& state_;
};

} // namespace tf::playback
