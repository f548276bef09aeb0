#pragma once

#include <functional>

class QWidget;

namespace tf::engine {
class Engine;
}

namespace tf::windows {

class TagEditorWindow;

// The main window's command "&Mp3 Information" (menu entry and toolbar button): opens the tag
// editor for the path the engine gives (Engine::mp3InformationPath(), which also says why
// nothing opens).
//
// Always first calls 'resetToolbarButton' (puts the toolbar's MP3-information button in its
// resting look; may be empty). When the engine gives a path it opens the tag editor on it,
// disables 'mainWindow' while it is open, and returns the window (it deletes itself when
// closed); nullptr when nothing was opened. 'engine' must outlive the window.
TagEditorWindow* showMp3Information(engine::Engine& engine, QWidget* mainWindow,
                                    const std::function<void()>& resetToolbarButton);

} // namespace tf::windows
