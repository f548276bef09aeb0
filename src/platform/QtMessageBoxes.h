#pragma once

#include "platform/MessageBoxes.h"

namespace tf::platform {

// QMessageBox, parented to the active window. The box shown above all windows stays on top
// (the window manager's "above" layer) and is raised and activated as it appears.
class QtMessageBoxes : public MessageBoxes
{
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    void showAboveAll(const QString& text, const QString& title, MsgIcon icon) override;
    void showWithDetails(const QString& text, const QString& details, const QString& title,
                         MsgIcon icon) override;
};

} // namespace tf::platform
