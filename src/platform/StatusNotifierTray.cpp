/*
 * Decides whether tray icons go to a StatusNotifier host over the session bus. Off X11 the answer
 * is always yes. On X11 it asks the watcher service, with a bounded wait, whether a host is
 * registered.
 */
#include "platform/StatusNotifierTray.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

namespace tf::platform {

namespace {
// A watcher that hangs must not freeze the windows for the bus's default 25 seconds.
constexpr int kReplyMs = 1000;
} // namespace

bool trayUsesStatusNotifier()
{
    // Platforms other than xcb have no embedded tray, so the D-Bus path is the only one there.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return statusNotifierHostPresent();
}

bool statusNotifierHostPresent()
{
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher))
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // Properties.Get takes an interface name and a property name; the watcher's interface has the
    // same name as its service.
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kReplyMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The property arrives wrapped in a D-Bus variant, which is unwrapped before the boolean is
    // read.
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

} // namespace tf::platform
