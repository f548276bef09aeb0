/*
 * The constructor wires check() either to a one-second timer (embedded kind) or to the session
 * bus's watcher signals (StatusNotifier kind). setWatching() arms the watch. check() emits gone()
 * and then turns watching off, so the signal comes once per period of watching.
 */
#include "platform/NotificationAreaWatch.h"

#include "platform/StatusNotifierTray.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QSystemTrayIcon>

namespace tf::platform {

namespace {
constexpr int kPollMs = 1000;
} // namespace

NotificationAreaWatch::NotificationAreaWatch(Kind kind, QObject* parent) : QObject(parent), kind_(kind)
{
    if (kind_ == Kind::Embedded) {
        poll_.setInterval(kPollMs);
        connect(&poll_, &QTimer::timeout, this, &NotificationAreaWatch::check);
        return;
    }
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus, nothing is connected, and gone() never comes for this kind.
    if (!bus.isConnected())
        return;
    auto* owner = new QDBusServiceWatcher(watcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this, &NotificationAreaWatch::check);
    bus.connect(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher,
                QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(check()));
}

bool NotificationAreaWatch::present() const
{
    // Qt answers for the embedded area; for a StatusNotifier host it remembers only that a
    // watcher was once there, so the bus is asked.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    return kind_ == Kind::Embedded || statusNotifierHostPresent();
}

void NotificationAreaWatch::setWatching(bool watching)
{
    watching_ = watching;
    // The StatusNotifier kind has no timer. Its bus signals arrive at any time, and check()
    // ignores them while watching is off.
    if (kind_ != Kind::Embedded)
        return;
    if (watching_)
        poll_.start();
    else
        poll_.stop();
}

void NotificationAreaWatch::check()
{
    if (!watching_ || present())
        return;
    // Watching is turned off before the signal, so a receiver that turns it on again is not
    // undone.
    setWatching(false);
    emit gone();
}

} // namespace tf::platform
