/*
 * Both methods pass to QDesktopServices::openUrl and return its result; a path is first turned
 * into a file URL, while an address is parsed as written.
 */
#include "platform/DesktopShell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tf::platform {

bool DesktopShell::openLocalFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShell::openAddress(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

} // namespace tf::platform
