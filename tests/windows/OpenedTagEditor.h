#pragma once

#include "windows/tags/TagEditorWindow.h"

#include <QApplication>
#include <QWidget>

namespace tf::test {

// The tag editor window on screen (a closed one may wait for its deletion).
inline windows::TagEditorWindow* openedInfo()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* info = qobject_cast<windows::TagEditorWindow*>(top); info && info->isVisible())
            return info;
    return nullptr;
}

} // namespace tf::test
