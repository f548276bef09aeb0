#pragma once

#include "platform/FileDialog.h"

namespace tf::platform {

// Qt's own (non-native) QFileDialog, modal to the active window.
class QtFileDialog : public FileDialog
{
public:
    QStringList exec(FileDialogRequest& request) override;
};

} // namespace tf::platform
