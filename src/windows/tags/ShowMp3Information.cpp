#include "windows/tags/ShowMp3Information.h"

#include "core/AppState.h"
#include "core/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "project/ProjectList.h"
#include "tags/TagTexts.h"
#include "windows/tags/TagEditorWindow.h"

namespace tf::tags {

TagEditorWindow* showMp3Information(const AppState& state, const ProjectList& project,
                                    platform::MessageBoxes& boxes, QWidget* mainWindow,
                                    const std::function<void()>& resetToolbarButton)
{
    if (resetToolbarButton)
        resetToolbarButton();
    if (project.currentIndex() < 0)
        return nullptr;
    const QString path = project.currentText();
    if (paths::extension(path) != QLatin1String("mp3"))
        return nullptr;
    if (state.playback.mp3Playing()) {
        boxes.show(QString::fromUtf8(texts::kPlayingWarning), QString::fromUtf8(texts::kProgramBoxTitle),
                   platform::MsgIcon::Warning);
        return nullptr;
    }
    auto* info = new TagEditorWindow(mainWindow, path, boxes);
    info->open();
    return info;
}

} // namespace tf::tags
