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
    const QString* path = std::get_if<QString>(&target);
    if (!path)
        return nullptr;
    auto* info = new TagEditorWindow(mainWindow, *path, engine.services().messages);
    info->open();
    return info;
}

} // namespace tf::windows
