#include "windows/tags/ShowMp3Information.h"

#include "engine/Engine.h"
#include "windows/tags/TagEditorWindow.h"

namespace tf::tags {

TagEditorWindow* showMp3Information(Engine& engine, QWidget* mainWindow,
                                    const std::function<void()>& resetToolbarButton)
{
    if (resetToolbarButton)
        resetToolbarButton();
    const auto target = engine.mp3InformationPath();
    if (!target)
        return nullptr;
    auto* info = new TagEditorWindow(mainWindow, target.value(), engine.services().messages);
    info->open();
    return info;
}

} // namespace tf::tags
