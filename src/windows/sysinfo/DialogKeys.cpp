/*
 * Turns Esc and Enter into button clicks for dialog-like windows; a caller tries it first in
 * keyPressEvent and forwards the event to its base class only when it returns false.
 */
#include "windows/sysinfo/DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tf::windows {

bool pressDialogKey(QKeyEvent* event, const QWidget* window, QPushButton* defaultButton,
                    QPushButton* cancelButton)
{
    // Any modifier except the keypad one leaves the key unhandled, so Ctrl+Enter or Shift+Esc pass
    // through while the keypad's Enter still counts.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        cancelButton->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        event->accept();
        // A focus widget that is no push button, or a disabled one, makes Enter fall back to
        // defaultButton.
        auto* focused = qobject_cast<QPushButton*>(window->focusWidget());
        (focused && focused->isEnabled() ? focused : defaultButton)->click();
        return true;
    }
    default:
        return false;
    }
}

} // namespace tf::windows
