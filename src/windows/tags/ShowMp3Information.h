#pragma once

#include <functional>

class QWidget;

namespace tf {
struct AppState;
class ProjectList;
namespace platform {
class MessageBoxes;
}
} // namespace tf

namespace tf::tags {

class TagEditorWindow;

// The main window's command "&Mp3 Information" (menu entry and toolbar button): opens the tag
// editor for the project's current entry.
//
// Always first calls 'resetToolbarButton' (puts the toolbar's MP3-information button in its
// resting look; may be empty). Then does nothing, silently, when there is no current entry or
// its extension is not exactly "mp3" (case counts). While an MP3 plays or is paused
// (state.playback.mp3Playing()) it shows the warning box and opens nothing. Otherwise it
// opens the tag editor on the entry's path, disables 'mainWindow' while it is open, and
// returns the window (it deletes itself when closed); nullptr when nothing was opened.
// 'boxes' must outlive the window.
TagEditorWindow* showMp3Information(const AppState& state, const ProjectList& project,
                                    platform::MessageBoxes& boxes, QWidget* mainWindow,
                                    const std::function<void()>& resetToolbarButton);

} // namespace tf::tags
