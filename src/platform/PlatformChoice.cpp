/*
 * Sets QT_QPA_PLATFORM to "xcb;wayland" only when it is unset or empty, so Qt tries xcb first and
 * then wayland.
 */
#include "platform/PlatformChoice.h"

#include <QByteArray>
#include <QtGlobal>

namespace tf::platform {

void choosePlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

} // namespace tf::platform
