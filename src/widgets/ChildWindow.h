#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QShortcut;

namespace tf::widgets {

// The child-window pattern of the main window: open() shows the child without waiting,
// disables the owner and puts the child into the topmost band; when the child closes (or is
// destroyed) the owner is enabled again. The child is a top-level window with no QObject
// parent (a disabled owner would otherwise disable it too) and deletes itself on close.
// For the window manager it belongs to the owner's window (its transient parent), so it is
// kept with the owner; if it is minimised all the same, activating the owner brings it back.
// While it is open, the disabled owner never keeps the keyboard: activated (by the window
// manager, or a click), it hands the activation on to the child.
//
// closable(false) removes the title bar's close button and refuses close requests that do not
// come from the program (the window manager's close, Alt+F4); closeFromProgram() closes it.
//
// Escape is left to the window unless it says what the key does: click its cancel button
// (setCancelButton()) or close it as its close button does (closeOnEscape()). Either takes
// the key before the control that has the focus sees it.
class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChildWindow(QWidget* owner, Qt::WindowFlags extraFlags = {});
    ~ChildWindow() override;

    void open(); // show, disable the owner, topmost
    void setClosable(bool closable);
    void setCancelButton(QAbstractButton* button); // Escape clicks it
    void closeOnEscape();
    void closeFromProgram(); // closes even when not closable
    QWidget* owner() const { return owner_; }
    void enableOwner(); // enables the owner now (also done on close)

    // Topmost placement, dropped while a message box is up.
    void setTopmost();
    void setNotTopmost();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void escapePressed();

    QPointer<QWidget> owner_;
    QShortcut* escape_; // off until the window says what Escape does
    QPointer<QAbstractButton> cancelButton_;
    bool closesOnEscape_ = false;
    bool closable_ = true;
    bool closingFromProgram_ = false;
};

} // namespace tf::widgets
