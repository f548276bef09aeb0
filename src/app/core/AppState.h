#pragma once

#include "app/core/PlaybackState.h"

#include <QString>
#include <QtGlobal>

namespace tf {

// Truth values shared between the commands are 16-bit integers: -1 true, 0 false.
constexpr qint16 kTrue = -1;
constexpr qint16 kFalse = 0;

// The state that the main window's commands share. Owned by the main window; every
// command reads and writes it by these names.
struct AppState
{
    // Set by an MP3 playback, cleared by each file of an encoding or decoding run. No handler
    // needs it to tell a playback from a decode: the decoding run has a decoder of its own,
    // whose events reach only the run.
    bool Check1 = false;
    qint16 InArbeit = 0;  // -1 while the encoder converts one file
    qint16 InArbeit2 = 0; // -1 while the decoding run's decoder decodes one file

    PlaybackState playback;

    // Undo and redo of the last add of the project list. The path is the one file of the
    // latest add when it was a single file chosen in the dialog, and empty after an add of
    // several files, a drop or a new project: undo removes every entry that contains it,
    // redo appends it again.
    QString lastAddedPath;
    bool canUndoAdd = false;
    bool canRedoAdd = false;

    // Encoding or decoding runs in progress. A run holds the list, the buttons and the status
    // band from its start to its end; a run of the other kind started from the menu inside a
    // run's wait leaves them to the outer run.
    int activeRuns = 0;
};

} // namespace tf
