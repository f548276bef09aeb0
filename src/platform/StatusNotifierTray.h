#pragma once

namespace tf::platform {

// Whether the program's notification-area icon is shown by a StatusNotifier host over D-Bus (KDE
// and GNOME with its extension on X11, every Wayland desktop) rather than embedded in an X11
// notification area (XEmbed). It follows Qt's own choice, made when the icon object is created:
// the D-Bus path whenever the session bus has a StatusNotifier watcher with a registered host,
// the embedded icon otherwise; off X11 there is no embedded icon at all.
bool trayUsesStatusNotifier();

// Whether the session bus has a StatusNotifier watcher now and the watcher says a host is
// registered with it: an icon given to the watcher is then shown. A watcher that does not answer
// within a second counts as absent.
bool statusNotifierHostPresent();

} // namespace tf::platform
