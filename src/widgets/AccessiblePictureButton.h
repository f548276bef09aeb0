#pragma once

#include <functional>

class QWidget;

namespace tf::widgets {

// Presents `picture`, a widget that draws a button without being a button control (a toolbar
// picture), to assistive technology (AT-SPI) as a push button. Its name is the picture's
// accessible name; its one action, "Press", runs `press`. Nothing about the widget itself
// changes: it takes no focus and looks as before.
//
// - The press runs from the event loop just after the request, not inside it: a command that
//   opens a dialog must not hold the assistive technology's call until the dialog closes.
// - While the picture's window is disabled (a child window is open) the action does nothing,
//   and the button is reported disabled. Hiding the picture (a look of the button that is not
//   shown now) makes it invisible, not disabled.
// - The presentation ends with the widget.
//
// Call once per widget, right after creating it; a description that assistive technology
// already took of the widget is replaced.
void presentAsPushButton(QWidget* picture, std::function<void()> press);

} // namespace tf::widgets
