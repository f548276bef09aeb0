#pragma once

#include "playback/MciDevice.h"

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
    WaveCommands(MciDevice& device, AppState& state) : device_(device), state_(state) {}

    QString DeviceAlias; // "wav" once the main window has loaded
    QString DevicePath;  // set by GetShortPath

    // DevicePath = the path in double quotes, each double quote in it written twice, when
    // it names something that exists; "" otherwise.
    void GetShortPath(const QString& path);
    void WaveOpen(const QString& path);
    void WavePlay();
    void WavePause();
    void WaveStop();
    void WaveClose();
    QString WaveLength(); // always 30 characters: digits, NUL, rest of the buffer

private:
    void send(const QString& command);
    MciDevice& device_;
    AppState& state_;
};

} // namespace tf::playback
