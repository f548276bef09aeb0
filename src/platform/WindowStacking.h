#pragma once

class QWidget;

namespace tf::platform {

// Moves a window into the topmost band (it stays above ordinary windows) or back into the
// normal band; both keep its place and size and activate it.
void setTopmost(QWidget* window);
void setNotTopmost(QWidget* window);

// True when the program's windows are native Wayland surfaces: their placement, stacking and
// minimising then belong to the compositor, which tells the program little of them.
bool nativeWayland();

} // namespace tf::platform
