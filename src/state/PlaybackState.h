#pragma once

#include <QtGlobal>

namespace tf::state {

// What the transport has started and not yet seen end.
enum class Playing
{
    Nothing,
    // From Play until the player's end event (which a Stop brings about as well).
    Mp3OnPlayer,
    // From Play until the wave device is closed by the next Stop or Play: a WAV that played
    // to its end, or whose length the device did not tell, still counts.
    WavOnWaveDevice
};

// The output that Pause and Stop act on: the one of the latest Play, kept after its playback
// has ended.
enum class PlaybackSide
{
    Player,
    WaveDevice
};

// The playback of the main window: written by the transport alone, read also by the tag editor
// command and the conversion runs.
struct PlaybackState
{
    Playing playing = Playing::Nothing;
    PlaybackSide side = PlaybackSide::Player;
    // Set by Pause, cleared by the next Pause and by Stop. Pause toggles it on the player's side
    // also when nothing plays there.
    bool paused = false;

    // The WAV playback's clock, in tick counts of the program's clock: the tick at which
    // playing started (moved forward by the time spent paused), and the playing time taken at
    // the latest tick or pause (0 again once the end is reached).
    double waveStartMs = 0;
    qint32 waveElapsedMs = 0;

    // An MP3 plays or is paused: the tag editor and the conversion runs refuse to start.
    bool mp3Playing() const { return playing == Playing::Mp3OnPlayer; }
};

} // namespace tf::state
