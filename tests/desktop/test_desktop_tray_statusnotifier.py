"""Under a StatusNotifier host (as on KDE, on GNOME with its extension, on every Wayland desktop)
minimising the main window hides it behind an icon registered with the host, and the host's
activation of the icon (its primary click, which such a host reports as a single click and never
as a double-click) brings the window back as the double-click does. When the host leaves the bus
while the window hides behind the icon, the window comes back, and a later minimise leaves it
minimised on the desktop, not hidden behind an icon that nothing shows."""

import os
import subprocess
import sys

import gi

import desktop as d

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

MAIN = "Kaltun Tunefold 1.6"
ITEM = "org.kde.StatusNotifierItem"


def registered(record):
    return record.read_text().split() if record.exists() else []


def wm_state(s, wid):
    out = subprocess.run(["xprop", "-id", str(wid), "WM_STATE"], env=s.env, capture_output=True, text=True).stdout
    return out.split("window state:")[1].split()[0] if "window state:" in out else "Withdrawn"


def scenario(s):
    record = s.tmp / "items"
    host = s._spawn("statusnotifier-host", [sys.executable, os.path.join(os.path.dirname(__file__), "statusnotifier_host.py"),
                                     str(record)])
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)

    def watcher_up():
        owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                              "NameHasOwner", GLib.Variant("(s)", ("org.kde.StatusNotifierWatcher",)),
                              None, Gio.DBusCallFlags.NONE, 2000, None)
        return owner.unpack()[0]

    s.wait_for(watcher_up, "the StatusNotifier host")
    s.start_program()
    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to be hidden")
    s.wait_for(lambda: registered(record), "the icon to register with the host")
    service = registered(record)[-1]
    tip = bus.call_sync(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                        GLib.Variant("(ss)", (ITEM, "ToolTip")), None, Gio.DBusCallFlags.NONE, 5000, None)
    assert MAIN in str(tip.unpack()), "the icon's tip: %r" % (tip.unpack(),)

    bus.call_sync(service, "/StatusNotifierItem", ITEM, "Activate", GLib.Variant("(ii)", (500, 700)), None,
                  Gio.DBusCallFlags.NONE, 5000, None)
    s.wait_for(lambda: s.x_windows(MAIN), "the host's activation to bring the main window back")
    assert d.is_showing(s.window(MAIN, role="frame"))
    assert s.program_exited() is None

    # The host leaves the bus (a panel restart) while the window hides behind the icon.
    wid = s.x_windows(MAIN)[0]
    items = len(registered(record))
    s.minimise(MAIN)
    s.wait_for(lambda: not s.x_windows(MAIN), "the main window to be hidden again")
    s.wait_for(lambda: len(registered(record)) > items, "the icon to register again")
    host.terminate()
    host.wait(5)
    s.wait_for(lambda: s.x_windows(MAIN), "the main window to come back when the host leaves")
    assert d.is_showing(s.window(MAIN, role="frame"))

    s.minimise(MAIN)
    s.wait_for(lambda: wm_state(s, wid) == "Iconic", "the window to be minimised, not hidden (%s)"
               % wm_state(s, wid))
    assert s.program_exited() is None


d.run(scenario)
