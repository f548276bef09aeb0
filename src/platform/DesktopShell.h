#pragma once

#include "platform/Shell.h"

namespace tf::platform {

// QDesktopServices: the desktop's default viewer and browser.
class DesktopShell : public Shell
{
public:
    bool openLocalFile(const QString& path) override;
    bool openAddress(const QString& address) override;
};

} // namespace tf::platform
