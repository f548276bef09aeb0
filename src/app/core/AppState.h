#pragma once

#include <QString>
#include <QtGlobal>

namespace tf {

// Truth values shared between the commands are 16-bit integers: -1 true, 0 false.
constexpr qint16 kTrue = -1;
constexpr qint16 kFalse = 0;

// The state that the main window's commands share. Owned by the engine; every
// command reads and writes it by these names.
struct AppState
{
    // Flags
    // Set by an MP3 playback, cleared by each file of an encoding or decoding run. No handler
    // needs it to tell a playback from a decode: the decoding run has a decoder of its own,
    // whose events reach only the run.
    bool Check1 = false;
    bool Check2 = false; // an MP3 file is playing (encoding/decoding runs refuse)
    bool Check4 = false; // the last single-file add can be taken back
    bool Check5 = false; // a taken-back add can be redone
    bool Check6 = false; // the current playback is a WAV file on the wave-audio device
    bool Check7 = false; // an MP3 file is playing (the tag editor refuses)

    QString Text1; // path appended by the last single-file add (UndoAdd removes it)
    QString Text2; // path RedoAdd appends again

    qint16 PlayModus = 0; // -1 from the start of a playback until it is over
    qint16 Pauseeee = 0;  // -1 while a WAV playback is paused
    qint16 Pausee = 0;    // -1 while an MP3 playback is paused
    qint16 InArbeit = 0;  // -1 while the encoder converts one file
    qint16 InArbeit2 = 0; // -1 while the decoding run's decoder decodes one file

    // Encoding or decoding runs in progress. A run holds the list, the buttons and the status
    // band from its start to its end; a run of the other kind started from the menu inside a
    // run's wait leaves them to the outer run.
    int activeRuns = 0;

    qint32 VergangeneZeit = 0; // elapsed WAV playing time, ms
    double StartTime = 0;      // tick count when the WAV playback started (moved on resume), ms
    double StopTime = 0;       // tick count at the latest WAV tick, ms
};

} // namespace tf
