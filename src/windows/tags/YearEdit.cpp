/*
 * Filters the year box's key presses. Digits, shortcuts with Ctrl, Alt or Meta, and keys that type
 * nothing go on to QLineEdit; every other key, Backspace included, beeps and is swallowed.
 */
#include "windows/tags/YearEdit.h"

#include <QApplication>
#include <QKeyEvent>

namespace tf::windows {

YearEdit::YearEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kMaxLength);
}

void YearEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool shortcut =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool digit = text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
    // Delete may carry the character DEL as its text, yet it types nothing.
    const bool typesNothing = text.isEmpty() || event->key() == Qt::Key_Delete;
    // Backspace is tested before the shortcut rule, so it is refused even with Ctrl or Alt held.
    if (event->key() != Qt::Key_Backspace && (digit || shortcut || typesNothing)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QApplication::beep();
    // QLineEdit never sees the key, so nothing is typed; accepting it also keeps it from the
    // parent widget.
    event->accept();
}

} // namespace tf::windows
