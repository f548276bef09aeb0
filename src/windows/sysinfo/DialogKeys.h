#pragma once

class QKeyEvent;
class QPushButton;
class QWidget;

namespace tf::windows {

// The keys of a window with a default and a cancel button: Esc clicks cancelButton; Enter
// clicks the push button that has the focus, else defaultButton. Returns true when the key
// was one of these (the event is then accepted).
bool pressDialogKey(QKeyEvent* event, const QWidget* window, QPushButton* defaultButton,
                    QPushButton* cancelButton);

} // namespace tf::windows
