/*
 * Links the main window's command to the tag editor: it resets the toolbar button, asks the engine
 * for a path and, when one comes back, opens a TagEditorWindow that reports through the engine's
 * message boxes.
 */
#include "windows/tags/ShowMp3Information.h"

#include "engine/Engine.h"
#include "windows/tags/TagEditorWindow.h"

namespace tf::windows {

TagEditorWindow* showMp3Information(engine::Engine& engine, QWidget* mainWindow,
                                    const std::function<void()>& resetToolbarButton)
{
    if (resetToolbarButton)
        resetToolbarButton();
    const auto target = engine.mp3InformationPath();
    // An empty optional means nothing opens and the caller gets nullptr.
    if (!target)
        return nullptr;
    auto* info = new TagEditorWindow(mainWindow, target.value(), engine.services().messages);
    info->open();
    return info;
}

} // namespace tf::windows
