"""A private Wayland desktop for the real-desktop scenarios that need one.

WaylandSession is a desktop.Session whose Xvfb display carries weston (the reference compositor)
on its X11 backend: weston's output is one X window filling that display, so xdotool's XTest
input reaches the compositor and the screenshots show its screen. Weston runs its desktop shell
and XWayland; the D-Bus session with the accessibility bus is the session's own. The program is
given WAYLAND_DISPLAY (weston's socket, tunefold-wl-<test> in the session's runtime folder),
DISPLAY (XWayland's display) and XDG_SESSION_TYPE=wayland, as in a desktop's Wayland session.

Scenarios skip (77) only where Xvfb or weston cannot be started.

    WaylandSession.start_program(platform=None, wait=True)   platform: QT_QPA_PLATFORM, or None
                                      to leave it unset as a user who has chosen nothing does
    WaylandSession.xwayland_windows(proc)   X ids of the process's mapped windows on XWayland
    WaylandSession.x_geometry(wid)    (x, y, w, h) of an XWayland window on the screen
    WaylandSession.compositor_key(keys)     an xdotool key sequence to weston (its bindings use
                                      super: "super+shift+m" maximises the focused window)
    WaylandSession.screen             (w, h) of the compositor's output
    closed(session, name)             waits until no window of the program with that name shows
    WaylandSession.screen_rgb()       the output's pixels now (RGB bytes, rows top to bottom),
                                      the pointer parked in the bottom right corner first
    WaylandSession.changed_box(a, b)  (x, y, w, h) around what differs between two of them, the
                                      panel and the pointer's corner left out; None if nothing

A Wayland client does not know where the compositor put its windows, so the scenarios find them
on the screen: what a window's appearance changed is where it is.
"""

import os
import re
import shutil
import subprocess
import time

import desktop as d


class WaylandSession(d.Session):
    screen = (1024, 768)

    def __init__(self, label):
        super().__init__(label)
        self.socket = "tunefold-wl-" + re.sub(r"[^A-Za-z0-9]+", "-", label)
        self.xwayland = None

    def start(self):
        weston = shutil.which("weston")
        if not weston:
            raise d.Skip("no weston: the Wayland scenarios need a Wayland compositor")
        self._start_x()
        self.env = self._base_env()
        self._start_dbus()
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        w, h = self.screen
        proc = self._spawn("weston", [weston, "--backend=x11-backend.so", "--use-pixman", "--width=%d" % w,
                                      "--height=%d" % h, "--xwayland", "--socket=" + self.socket,
                                      "--idle-time=0"])
        log = self.tmp / "weston.log"
        deadline = time.monotonic() + 30
        while self.xwayland is None:
            text = log.read_text(errors="replace") if log.exists() else ""
            found = re.search(r"xserver listening on display (:\d+)", text)
            if found and (self.runtime / self.socket).exists():
                self.xwayland = found.group(1)
            elif proc.poll() is not None or time.monotonic() > deadline:
                raise d.Skip("no Wayland compositor could be started: " + text[-400:])
            else:
                time.sleep(0.1)
        # The desktop shell draws its background a moment after the socket is up: the screen is
        # then no longer of one colour, and stays as it is.
        shots = [self.screen_rgb()]

        def background_drawn():
            shots.append(self.screen_rgb())
            middle = shots[-1][w * 3 * (h // 2):w * 3 * (h // 2 + 1)]
            return len(set(middle)) > 3 and self.changed_box(shots[-2], shots[-1]) is None

        self.wait_for(background_drawn, "the compositor's background to be drawn", timeout=20)

    @property
    def xwayland_env(self):
        return dict(self.env, DISPLAY=self.xwayland)

    def start_program(self, platform=None, wait=True):
        return super().start_program(wait=wait, extra_env={
            "QT_QPA_PLATFORM": platform,
            "WAYLAND_DISPLAY": self.socket,
            "DISPLAY": self.xwayland,
            "XDG_SESSION_TYPE": "wayland",
        })

    def xwayland_windows(self, proc):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name", "."],
                             env=self.xwayland_env, capture_output=True, text=True).stdout
        return out.split()

    def x_geometry(self, wid):
        out = subprocess.run(["xwininfo", "-id", str(wid)], env=self.xwayland_env, capture_output=True,
                             text=True, check=True).stdout
        value = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"],
                value["Height"])

    def compositor_key(self, keys):
        w, h = self.screen
        self._park_pointer(w - 5, h - 5)  # over the output, clear of the windows
        self._xdo("key", keys)
        time.sleep(0.3)


    def _park_pointer(self, x, y):
        # Without --sync, which waits for ever when the pointer is there already.
        self._xdo("mousemove", x, y)
        time.sleep(0.3)

    def screen_rgb(self):
        w, h = self.screen
        self._park_pointer(w - 3, h - 3)
        out = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8", "rgb:-"],
                             env=self.env, capture_output=True, check=True).stdout
        return out

    def changed_box(self, before, after, panel=32, corner=40):
        w, h = self.screen
        stride = w * 3
        left, top, right, bottom = w, h, -1, -1
        for y in range(panel, h):
            a = before[y * stride:(y + 1) * stride]
            b = after[y * stride:(y + 1) * stride]
            if y >= h - corner:
                a, b = a[:(w - corner) * 3], b[:(w - corner) * 3]
            if a == b:
                continue
            first = next(i for i in range(len(a)) if a[i] != b[i]) // 3
            last = next(i for i in range(len(a) - 1, -1, -1) if a[i] != b[i]) // 3
            left, right = min(left, first), max(right, last)
            top, bottom = min(top, y), y
        if right < 0:
            return None
        return left, top, right - left + 1, bottom - top + 1


def closed(session, name, timeout=10):
    """Waits until no top-level window of the program with that name shows."""
    session.wait_for(lambda: not [w for w in session.windows() if d.name(w) == name and d.is_showing(w)],
                     "the window %r to close" % name, timeout)


def run(scenario, timeout=150):
    """Runs scenario(session) in a fresh Wayland session; exits with 0, 1 or 77."""
    d.run(scenario, timeout, session_class=WaylandSession)
