#include "windows/main/TrayIcon.h"

#include "core/ProgramIdentity.h"
#include "platform/NotificationAreaWatch.h"
#include "platform/StatusNotifierTray.h"
#include "platform/WindowStacking.h"
#include "windows/picture/ProgramPicture.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tf::windows {

namespace {
namespace texts {

// The entries of the icon's menu.
const QString kTrayBack = QStringLiteral("Back to the Tavrel");
const QString kTrayCancel = QStringLiteral("Cancel");
const QString kTrayExit = QStringLiteral("Exit");

} // namespace texts
} // namespace

TrayIcon::TrayIcon(QWidget* mainWindow, const QIcon& icon, Availability availability)
    : QObject(mainWindow), window_(mainWindow), availability_(availability)
{
    tray_.setIcon(icon.isNull() ? ProgramPicture::icon() : icon);
    tray_.setToolTip(core::kProgramTitle);
    if (window_ && platform::nativeWayland())
        window_->installEventFilter(this);
    // Queued: the icon's own mouse handling has returned before a notification is handled, so
    // removing the icon from the menu or the restore never deletes what is still in use.
    connect(&tray_, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated, Qt::QueuedConnection);

    connect(menu_.addAction(texts::kTrayBack), &QAction::triggered, this,
            [this] { restoreMainWindow(false); });
    menu_.addAction(texts::kTrayCancel);
    menu_.addSeparator();
    connect(menu_.addAction(texts::kTrayExit), &QAction::triggered, this, [this] {
        removeTrayIcon();
        emit exitRequested();
    });
}

TrayIcon::~TrayIcon() = default;

platform::NotificationAreaWatch& TrayIcon::areaWatch()
{
    // Made at the first need, not at start-up: finding the kind costs a round trip on the
    // session bus. Qt has fixed its choice for the icon by then and keeps it.
    if (!areaWatch_) {
        areaWatch_ = std::make_unique<platform::NotificationAreaWatch>(
            platform::trayUsesStatusNotifier() ? platform::NotificationAreaWatch::Kind::StatusNotifier
                                               : platform::NotificationAreaWatch::Kind::Embedded);
        connect(areaWatch_.get(), &platform::NotificationAreaWatch::gone, this,
                &TrayIcon::notificationAreaGone);
    }
    return *areaWatch_;
}

bool TrayIcon::available()
{
    if (availability_ == Availability::Detect)
        return areaWatch().present();
    return availability_ == Availability::Available || availability_ == Availability::StatusNotifier;
}

bool TrayIcon::hostIsStatusNotifier()
{
    return availability_ == Availability::StatusNotifier ||
           (availability_ == Availability::Detect &&
            areaWatch().kind() == platform::NotificationAreaWatch::Kind::StatusNotifier);
}

bool TrayIcon::mainWindowStateChanged()
{
    if (!window_ || !(window_->windowState() & Qt::WindowMinimized))
        return false;
    return mainWindowMinimised();
}

bool TrayIcon::mainWindowMinimised()
{
    if (available()) {
        addTrayIcon();
        return true;
    }
    if (platform::nativeWayland()) {
        // A Wayland client cannot bring a minimised window back, and the compositor may offer
        // no way either: the window is mapped afresh.
        QTimer::singleShot(0, window_, [w = window_] {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->hide();
            w->show();
        });
    }
    return false;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // On Wayland the main window's widget is not told of a minimise asked for by its title bar
    // (the compositor never reports the state back); its native window is, as it asks.
    if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle())
        connect(window_->windowHandle(), &QWindow::windowStateChanged, this, &TrayIcon::nativeStateChanged,
                Qt::UniqueConnection);
    return QObject::eventFilter(watched, event);
}

void TrayIcon::nativeStateChanged(Qt::WindowState state)
{
    if (state == Qt::WindowMinimized && window_ && window_->isVisible() &&
        !(window_->windowState() & Qt::WindowMinimized))
        mainWindowMinimised();
}

void TrayIcon::addTrayIcon()
{
    tray_.show();
    shown_ = true;
    if (window_)
        window_->hide();
    if (availability_ == Availability::Detect)
        areaWatch().setWatching(true);
}

void TrayIcon::removeTrayIcon()
{
    tray_.hide();
    shown_ = false;
    if (areaWatch_)
        areaWatch_->setWatching(false);
}

void TrayIcon::notificationAreaGone()
{
    if (!shown_ || !window_ || window_->isVisible())
        return;
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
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
    case QSystemTrayIcon::Trigger:
        notify(hostIsStatusNotifier() ? kLeftDoubleClick : kLeftButtonUp);
        break;
    default:
        break;
    }
}

void TrayIcon::notify(int mouseMessage)
{
    trayMessage_ = mouseMessage;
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
            platform::setTopmost(window_);
            platform::setNotTopmost(window_);
        }
    }
    removeTrayIcon();
}

} // namespace tf::windows
