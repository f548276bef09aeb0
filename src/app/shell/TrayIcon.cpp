/*
 * Hides the minimised main window behind a system tray icon and brings it back. Icon activations
 * arrive queued and pass through notify: a double click restores and raises the window, and a
 * right click opens the menu of Back, Cancel and Exit. Exit removes the icon before emitting
 * exitRequested.
 */
#include "app/shell/TrayIcon.h"

#include "app/picture/ProgramPicture.h"
#include "app/shell/ShellTexts.h"
#include "platform/WindowStacking.h"

#include <QCursor>
#include <QWidget>

namespace tf::shell {

TrayIcon::TrayIcon(QWidget* mainWindow, const QIcon& icon, Availability availability)
    : QObject(mainWindow), window_(mainWindow), availability_(availability)
{
    // A null icon falls back to the program picture.
    tray_.setIcon(icon.isNull() ? ProgramPicture::icon() : icon);
    tray_.setToolTip(texts::kProgramTitle);
    // Queued: the icon's own mouse handling has returned before a notification is handled, so
    // removing the icon from the menu or the restore never deletes what is still in use.
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated, Qt::QueuedConnection);

    connect(menu_.addAction(texts::kTrayBack), &QAction::triggered, this,
            [this] { restoreMainWindow(false); });
    // Cancel has no handler, so choosing it only closes the menu.
    menu_.addAction(texts::kTrayCancel);
    menu_.addSeparator();
    connect(menu_.addAction(texts::kTrayExit), &QAction::triggered, this, [this] {
        RemoveTrayIcon();
        emit exitRequested();
    });
}

bool TrayIcon::available() const
{
    // Detect asks Qt anew at each call. The other two values fix the answer.
    if (availability_ == Availability::Detect)
        return QSystemTrayIcon::isSystemTrayAvailable();
    return availability_ == Availability::Available;
}

bool TrayIcon::mainWindowStateChanged()
{
    // The call returns false and does nothing unless the window exists, is minimised and a tray is
    // available.
    if (!window_ || !(window_->windowState() & Qt::WindowMinimized) || !available())
        return false;
    AddTrayIcon();
    return true;
}

void TrayIcon::AddTrayIcon()
{
    tray_.show();
    shown_ = true;
    if (window_)
        window_->hide();
}

void TrayIcon::RemoveTrayIcon()
{
    tray_.hide();
    shown_ = false;
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        notify(kLeftDoubleClick);
        break;
    case QSystemTrayIcon::Context:
        notify(kRightButtonUp);
        break;
    // A single left click is recorded in trayMessage_ but, like the unhandled reasons, triggers
    // nothing in notify.
    case QSystemTrayIcon::Trigger:
        notify(kLeftButtonUp);
        break;
    default:
        break;
    }
}

void TrayIcon::notify(int mouseMessage)
{
    trayMessage_ = mouseMessage;
    // trayBusy_ blocks reentry while menu_.exec runs its own loop. An activation arriving then
    // only overwrites trayMessage_ and is otherwise dropped.
    if (trayBusy_)
        return;
    trayBusy_ = true;
    if (trayMessage_ == kLeftDoubleClick) {
        restoreMainWindow(true);
    } else if (trayMessage_ == kRightButtonUp) {
        menu_.exec(QCursor::pos());
    }
    trayBusy_ = false;
}

void TrayIcon::restoreMainWindow(bool toFront)
{
    if (window_) {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->show();
        if (toFront) {
            // Setting and then clearing topmost raises the window above the others without leaving
            // it pinned there.
            platform::setTopmost(window_);
            platform::setNotTopmost(window_);
        }
    }
    // The icon is removed even when the window no longer exists.
    RemoveTrayIcon();
}

} // namespace tf::shell
