#pragma once

#include "state/PlaybackState.h"

#include <QString>

namespace tf::state {

// The state that the main window's commands share. Owned by the engine; every
// command reads and writes it by these names.
struct AppState
{
    PlaybackState playback;

    // Undo and redo of the latest add to the project list. lastAddedPath is the file of an add
    // of one file from the dialog; every other add (several files, a drop, a cancelled or a
    // refused one) and a new project empty it. Undo removes every entry that contains it and
    // clears canUndoAdd and sets canRedoAdd; redo appends it again and does the reverse.
    QString lastAddedPath;
    bool canUndoAdd = false;
    bool canRedoAdd = false;

    // Encoding or decoding runs in progress. A run holds the list, the buttons and the status
    // band from its start to its end; a run of the other kind started from the menu inside a
    // run's wait leaves them to the outer run.
    int activeRuns = 0;
};

} // namespace tf::state
