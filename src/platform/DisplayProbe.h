#pragma once

#include <QString>

namespace tf::platform {

// Whether a window-system platform can be reached, asked before the application object is
// built (Qt ends the process when none of the platforms it is given can start). choice is a
// platform list as QT_QPA_PLATFORM takes it ("xcb;wayland", "offscreen"); display is the X11
// display Qt would connect to ("" means $DISPLAY).
//
// xcb counts as reachable when the X server's socket accepts a connection, wayland when the
// compositor's socket does; any other platform (offscreen, minimal, vnc, eglfs...) counts as
// reachable, since Qt brings it along or the user has asked for it.
class DisplayProbe
{
public:
    static bool anyReachable(const QString& choice, const QString& display = QString());
    static bool x11Reachable(const QString& display);
    static bool waylandReachable();
};

} // namespace tf::platform
