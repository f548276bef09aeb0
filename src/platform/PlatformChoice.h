#pragma once

namespace tf::platform {

// Picks the window-system platform before the application object exists. When the user has
// not chosen one (QT_QPA_PLATFORM unset or empty), the program asks for X11 first and native
// Wayland only where no X server answers: under a Wayland session that is XWayland, where the
// window system still centres the program's windows, keeps its child windows and splash above
// the others and honours the splash's shape, none of which a Wayland compositor lets a client
// do. A platform the user has chosen (the variable, or Qt's -platform argument) is kept.
void choosePlatform();

} // namespace tf::platform
