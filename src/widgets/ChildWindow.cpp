#include "widgets/ChildWindow.h"

#include "platform/WindowStacking.h"
#include "widgets/FixedWindowSize.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace tf::widgets {

ChildWindow::ChildWindow(QWidget* owner, Qt::WindowFlags extraFlags)
    : QWidget(nullptr, Qt::Window | extraFlags), owner_(owner),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), this))
{
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, &ChildWindow::escapePressed);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    new FixedWindowSize(this);
    if (owner_)
        owner_->installEventFilter(this);
}

ChildWindow::~ChildWindow()
{
    enableOwner();
}

void ChildWindow::open()
{
    show();
    if (owner_)
        owner_->setEnabled(false);
    setTopmost();
}

void ChildWindow::setClosable(bool closable)
{
    closable_ = closable;
    Qt::WindowFlags f = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    f.setFlag(Qt::WindowCloseButtonHint, closable);
    f.setFlag(Qt::WindowSystemMenuHint, closable);
    setWindowFlags(f);
}

void ChildWindow::setCancelButton(QAbstractButton* button)
{
    cancelButton_ = button;
    escape_->setEnabled(true);
}

void ChildWindow::closeOnEscape()
{
    closesOnEscape_ = true;
    escape_->setEnabled(true);
}

void ChildWindow::escapePressed()
{
    if (cancelButton_)
        cancelButton_->click();
    else if (closesOnEscape_)
        close();
}

void ChildWindow::closeFromProgram()
{
    closingFromProgram_ = true;
    close();
    closingFromProgram_ = false;
}

void ChildWindow::enableOwner()
{
    if (owner_)
        owner_->setEnabled(true);
}

void ChildWindow::setTopmost()
{
    platform::setTopmost(this);
}

void ChildWindow::setNotTopmost()
{
    platform::setNotTopmost(this);
}

void ChildWindow::closeEvent(QCloseEvent* event)
{
    if (!closable_ && !closingFromProgram_) {
        event->ignore();
        return;
    }
    enableOwner();
    event->accept();
}

void ChildWindow::showEvent(QShowEvent* event)
{
    // Runs before the window is mapped, also after a change of flags has made a new native
    // window, so the window manager always learns the owner.
    if (owner_ && windowHandle())
        windowHandle()->setTransientParent(owner_->window()->windowHandle());
    QWidget::showEvent(event);
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_ && event->type() == QEvent::WindowActivate && isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    } else if (watched == owner_ && event->type() == QEvent::WindowActivate && isVisible() &&
               !owner_->isEnabled() && !QApplication::activeModalWidget()) {
        // The disabled owner took the keyboard (the window manager activates a window it maps,
        // or one the user clicks): it goes back to this window, where the keys act. Queued, so
        // the owner's activation has ended first.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && owner_ && !owner_->isEnabled() && QApplication::activeWindow() == owner_) {
                raise();
                activateWindow();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tf::widgets
