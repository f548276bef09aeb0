#pragma once

#include <QLineEdit>

namespace tf::windows {

// The tag editor's year box: at most 4 characters, and a key filter that lets only the digits
// 0 to 9 through. Every other typed character, Backspace included, is discarded with the
// system beep; keys that type no character (Delete, arrows, Home, End) and shortcuts with
// Ctrl or Alt work as usual. Text that arrives otherwise (pasted) is left to the owner's
// change rule.
class YearEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 4;

    explicit YearEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tf::windows
