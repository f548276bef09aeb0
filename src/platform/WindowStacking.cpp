/*
 * Switches a widget's stays-on-top flag while keeping its place and visibility, and reports
 * whether Qt is running on a Wayland platform plugin.
 */
#include "platform/WindowStacking.h"

#include <QGuiApplication>
#include <QWidget>

namespace tf::platform {

namespace {
void setOnTop(QWidget* w, bool onTop)
{
    if (!w)
        return;
    // Visibility and geometry are saved before the flag change, so a window that was showing comes
    // back in the same place.
    const bool wasVisible = w->isVisible();
    const QRect geometry = w->geometry();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop); // hides the window on X11
    if (wasVisible) {
        w->setGeometry(geometry);
        w->show();
        w->raise();
        w->activateWindow();
    }
}
} // namespace

void setTopmost(QWidget* window)
{
    setOnTop(window, true);
}

void setNotTopmost(QWidget* window)
{
    setOnTop(window, false);
}

bool nativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace tf::platform
