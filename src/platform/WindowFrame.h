#pragma once

class QWidget;

namespace tf::platform {

// Asks the window manager for the frame of a fixed-size window: a title bar and a border that
// does not resize, the minimise and close buttons (and the window menu) that the window's flags
// name, and never a maximise button. On X11 these are the window's Motif hints, which window
// managers read for the buttons they draw and the actions they offer; Qt's own would offer
// resizing, and for a title bar without buttons they leave the buttons to the window manager.
// Call it at every show: a change of flags writes Qt's hints again. On other platforms
// (Wayland, offscreen) it does nothing.
void askForFixedFrame(QWidget* window);

} // namespace tf::platform
