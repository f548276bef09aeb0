#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace tf::widgets {

// Presents `picture`, a widget that draws a button without being a button control (a toolbar
// picture), to assistive technology (AT-SPI) as a push button. Its name is the picture's
// accessible name; its one action, "Press", runs `press`. Nothing about the widget itself
// changes: it takes no focus and looks as before.
//
// A button drawn as several stacked pictures, one for each look (normal, raised, pressed), is
// one push button: `picture` stands for it, and `otherLooks` (children of the same parent) are
// left out of the accessibility tree. The button is visible while any of its looks is shown.
//
// - The press runs from the event loop just after the request, not inside it: a command that
//   opens a dialog must not hold the assistive technology's call until the dialog closes.
// - While the picture's window is disabled (a child window is open) the action does nothing,
//   and the button is reported disabled. Hiding every look makes it invisible, not disabled.
// - The presentation ends with the widget.
//
// Call once per button, right after creating its pictures; a description that assistive
// technology already took of the pictures or of their parent is replaced.
void presentAsPushButton(QWidget* picture, std::function<void()> press,
                         const QList<QWidget*>& otherLooks = {});

} // namespace tf::widgets
