#pragma once

namespace tf::widgets {

// How the program's top-level windows appear to assistive technology (AT-SPI).
//
// Qt describes a window built on a plain QWidget as a client area, which a screen reader meets
// as a "filler" and does not announce as a window. Once installed, a child window (ChildWindow)
// has the role of a dialog and every other such top-level window that of a frame, each named by
// its caption (or its accessible name). Windows that Qt already describes (main windows,
// dialogs) keep Qt's description.
//
// Qt leaves popup menus out of the application's children and reaches them only through their
// menu bar; a menu that no menu bar or menu opens (the tray icon's) is listed as a child of the
// application, so it is in the accessibility tree like the main window's menus.
//
// Call once QApplication exists, before the first accessibility query; later calls do nothing.
void installAccessibleWindows();

} // namespace tf::widgets
