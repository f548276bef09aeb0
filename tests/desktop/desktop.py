"""A private X11 desktop for driving the built program as a user does.

Session() starts, for one test, an Xvfb server (its own display, found with -displayfd), the
openbox window manager, a D-Bus session bus whose accessibility bus (at-spi2) is activated on
demand, and the program with Qt accessibility on. HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR and
the folder for the test's files are fresh and private to the session; the PulseAudio server of
the caller is kept, so sound reaches the tests' shared null sink.

Input is only what a user can give: XTest pointer and key events through xdotool. Windows and
controls are found through the accessibility tree (gi.repository.Atspi). Every process of the
session is ended on exit, after a failure too; a watchdog ends a test that hangs.

Exit codes: 0 passed, 1 failed, 77 skipped (no X server could be started).

Stable interface (scenario files use only these):
    run(scenario, timeout=150, session_class=Session)   runs scenario(session) and exits with
                                      the code above
    Session.files                     folder for the test's own files (pathlib.Path)
    Session.tmp                       the session's private folder (removed at the end)
    Session.home, Session.config      HOME and XDG_CONFIG_HOME of the program
    Session.start_program(wait=True, extra_env=None, args=())   starts the program (a second
                                      call starts a second instance) in Session.files; wait: until
                                      the main window shows; extra_env: variables to set, None to
                                      unset; args: its command-line arguments (str or bytes)
    Session.program_exited()          exit code, or None while it runs
    Session.wait_program_exit(t)      waits for the program's end, returns its exit code
    Session.window(name=None, role=None, timeout=10)   a showing top-level window
    Session.windows()                 the top-level windows of every running instance
    Session.find(root, name=None, role=None, timeout=10, showing=True)  a descendant
    Session.find_all(root, name=None, role=None, showing=True)
    Session.gone(root, name=None, role=None, timeout=10)   waits until no such descendant shows
    Session.click(acc_or_point, button=1)    pointer onto its centre, a move inside, a click
    Session.hover(acc_or_point)       pointer onto its centre, with a move inside
    Session.press(acc_or_point, button=1) / Session.release(button=1, at=None)
    Session.double_click(acc_or_point)
    Session.key(*keys)                xdotool key names ("Return", "Escape", "ctrl+z")
    Session.type(text)                types the text with real key events
    Session.x_windows(name=None)      X ids of the program's mapped top-level windows
    Session.minimise(name)            asks the window manager to minimise that window
    Session.start_tray_host()         a notification area (trayer) at the bottom right
    Session.stop_tray_host()          ends it, as a panel that quits or restarts does
    Session.tray_icons()              (x, y, w, h) of each icon in it; centre it for a click
    Session.screenshot(name)          PNG of the screen in the artefact folder, returns its path
    Session.pixel(x, y)               (r, g, b) on the screen now
    Session.region(x, y, w, h)        the RGB bytes of that screen rectangle now
    Session.wait_for(predicate, what, timeout=10)
    Session.pulse_env                 the environment that reaches the caller's PulseAudio
    name(acc), role(acc), extents(acc), centre(acc), text(acc), is_showing(acc),
    is_enabled(acc), is_checked(acc), is_focused(acc), is_selected(acc)   plain accessors
    actions(acc)                      the names of its accessible actions ("Press", ...)
    do_action(acc, name)              runs that action, as assistive technology does
    wav_file(path, seconds=1.0)       writes a 44.1 kHz 16-bit stereo tone
    mp3_file(path, seconds=1.0)       the same tone encoded with lame
"""

import ctypes
import math
import os
import pathlib
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import wave

SKIP = 77
_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A child of ours ends with us, even when CTest kills us outright.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    os.setpgrp()


class Skip(Exception):
    pass


class Failure(AssertionError):
    pass


# ---------------------------------------------------------------- accessors

def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


def name(acc):
    try:
        return acc.get_name() or ""
    except Exception:
        return ""


def role(acc):
    try:
        return acc.get_role_name() or ""
    except Exception:
        return ""


def extents(acc):
    Atspi = _atspi()
    r = acc.get_extents(Atspi.CoordType.SCREEN)
    return r.x, r.y, r.width, r.height


def centre(acc):
    x, y, w, h = extents(acc)
    return x + w // 2, y + h // 2


def _state(acc, state):
    try:
        return acc.get_state_set().contains(state)
    except Exception:
        return False


def is_showing(acc):
    return _state(acc, _atspi().StateType.SHOWING)


def is_enabled(acc):
    return _state(acc, _atspi().StateType.ENABLED)


def is_checked(acc):
    return _state(acc, _atspi().StateType.CHECKED)


def is_focused(acc):
    return _state(acc, _atspi().StateType.FOCUSED)


def is_selected(acc):
    return _state(acc, _atspi().StateType.SELECTED)


def text(acc):
    """The text of an editable or static text accessible ("" when it has none)."""
    try:
        t = acc.get_text_iface()
        if t is not None:
            return t.get_text(0, t.get_character_count())
    except Exception:
        pass
    return name(acc)


def actions(acc):
    try:
        a = acc.get_action_iface()
        return [a.get_action_name(i) for i in range(a.get_n_actions())] if a is not None else []
    except Exception:
        return []


def do_action(acc, action):
    names = actions(acc)
    if action not in names:
        raise Failure("%s %r has no action %r, only %s" % (role(acc), name(acc), action, names))
    if not acc.get_action_iface().do_action(names.index(action)):
        raise Failure("%s %r refused its action %r" % (role(acc), name(acc), action))


_name_of = name
_role_of = role


def children(acc):
    try:
        n = acc.get_child_count()
    except Exception:
        return []
    out = []
    for i in range(n):
        try:
            c = acc.get_child_at_index(i)
        except Exception:
            c = None
        if c is not None:
            out.append(c)
    return out


# ---------------------------------------------------------------- audio files

def _tone_frames(seconds, rate=44100):
    n = int(seconds * rate)
    out = bytearray()
    for i in range(n):
        v = int(8000 * math.sin(2 * math.pi * 440 * i / rate))
        out += struct.pack("<hh", v, v)
    return bytes(out)


def wav_file(path, seconds=1.0):
    path = pathlib.Path(path)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(_tone_frames(seconds))
    return path


def mp3_file(path, seconds=1.0):
    path = pathlib.Path(path)
    src = path.with_name(path.name + ".src.wav")
    wav_file(src, seconds)
    subprocess.run(["lame", "--quiet", "-b", "128", str(src), str(path)], check=True)
    src.unlink()
    return path


# ---------------------------------------------------------------- the session

class Session:
    def __init__(self, label):
        self.label = label
        self.tmp = pathlib.Path(tempfile.mkdtemp(prefix="tunefold-desktop-"))
        self.home = self.tmp / "home"
        self.config = self.home / ".config"
        self.runtime = self.tmp / "runtime"
        self.files = self.tmp / "files"
        for d in (self.home, self.config, self.runtime, self.files):
            d.mkdir(parents=True)
        os.chmod(self.runtime, 0o700)
        self.artefacts = pathlib.Path(os.environ.get("TUNEFOLD_DESKTOP_ARTEFACTS", "desktop-shots"))
        self.artefacts = self.artefacts / label
        shutil.rmtree(self.artefacts, ignore_errors=True)  # screenshots of this run only
        self.procs = []  # (what, Popen), in start order
        self.program = None
        self.program_log = self.tmp / "program.log"
        self.display = None
        self.env = None
        self.app = None
        self._atspi_ready = False

    # -- start-up

    def start(self):
        self._start_x()
        self.env = self._base_env()
        self._start_dbus()
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        self._spawn("openbox", ["openbox", "--sm-disable"])
        self.wait_for(self._wm_running, "the window manager to run", timeout=20)

    def _start_x(self):
        xvfb = shutil.which("Xvfb")
        if not xvfb:
            raise Skip("no Xvfb: the real-desktop tests need an X server")
        r, w = os.pipe()
        proc = subprocess.Popen(
            [xvfb, "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=open(self.tmp / "xvfb.log", "wb"),
            preexec_fn=_die_with_parent)
        os.close(w)
        self.procs.append(("Xvfb", proc))
        data = b""
        deadline = time.monotonic() + 20
        while not data.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 0.2)
            if ready:
                chunk = os.read(r, 64)
                if not chunk:
                    break
                data += chunk
            elif proc.poll() is not None:
                break
        os.close(r)
        if not data.strip():
            raise Skip("no X server could be started: " + (self.tmp / "xvfb.log").read_text(errors="replace")[-300:])
        self.display = ":" + data.decode().strip()

    def _base_env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DBUS_", "XDG_", "AT_SPI"))}
        caller_runtime = os.environ.get("XDG_RUNTIME_DIR", "")
        if "PULSE_SERVER" not in env and caller_runtime and os.path.exists(caller_runtime + "/pulse/native"):
            env["PULSE_SERVER"] = "unix:" + caller_runtime + "/pulse/native"
        env.update({
            "DISPLAY": self.display,
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
            "TMPDIR": str(self.tmp),
            "NO_AT_BRIDGE": "0",
            "TUNEFOLD_DESKTOP_SESSION": str(self.tmp),  # marks every process of this session
        })
        return env

    @property
    def pulse_env(self):
        return {k: v for k, v in self.env.items() if k.startswith("PULSE")}

    def _start_dbus(self):
        r, w = os.pipe()
        proc = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--address=unix:path=" + str(self.runtime / "bus"),
             "--print-address=" + str(w)],
            pass_fds=(w,), env=self.env, stdout=subprocess.DEVNULL, stderr=open(self.tmp / "dbus.log", "wb"),
            preexec_fn=_die_with_parent)
        os.close(w)
        self.procs.append(("dbus-daemon", proc))
        line = b""
        deadline = time.monotonic() + 10
        while not line.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([r], [], [], 0.2)
            if ready:
                chunk = os.read(r, 256)
                if not chunk:
                    break
                line += chunk
        os.close(r)
        if not line.strip():
            raise Failure("the D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = line.decode().strip()

    def _spawn(self, what, argv, **kw):
        log = open(self.tmp / (what + ".log"), "ab")
        proc = subprocess.Popen(argv, env=kw.pop("env", self.env), stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent, **kw)
        self.procs.append((what, proc))
        return proc

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def start_program(self, wait=True, extra_env=None, args=()):
        binary = os.environ.get("TUNEFOLD_BIN")
        if not binary or not os.access(binary, os.X_OK):
            raise Failure("TUNEFOLD_BIN does not name the built program: %r" % binary)
        env = dict(self.env)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        for key, value in (extra_env or {}).items():
            if value is None:
                env.pop(key, None)  # None: the variable is not set at all
            else:
                env[key] = value
        proc = self._spawn("tunefold", [binary, *args], env=env, cwd=str(self.files))
        if self.program is None:
            self.program = proc
        if wait:
            self.window("Kaltun Tunefold 1.6", role="frame", timeout=30)
        return proc

    def x_windows(self, name=None):
        """X ids of the program's mapped top-level windows (with that caption)."""
        args = ["xdotool", "search", "--onlyvisible", "--pid", str(self.program.pid)]
        args += ["--name", "^%s$" % name] if name else ["--name", "."]
        out = subprocess.run(args, env=self.env, capture_output=True, text=True).stdout
        embedded = {int(wid, 16) for wid, _ in self._tray_children()}
        return [w for w in out.split() if int(w) not in embedded]

    def minimise(self, name):
        """Minimises the program's window with that caption, as the title bar's button does."""
        ids = []
        self.wait_for(lambda: ids.extend(self.x_windows(name)) or ids, "an X window %r" % name)
        for wid in ids:
            self._xdo("windowminimize", wid)

    def start_tray_host(self):
        """Starts a notification area (trayer) at the bottom right of the screen."""
        self._spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                               "--height", "32", "--SetDockType", "true", "--transparent", "false",
                               "--expand", "true"])
        self.wait_for(lambda: self._tray_window() is not None, "the notification area")

    def stop_tray_host(self):
        """Ends every notification area started by start_tray_host()."""
        for what, proc in self.procs:
            if what == "trayer" and proc.poll() is None:
                proc.terminate()
                proc.wait(5)
        self.wait_for(lambda: self._tray_window() is None, "the notification area to end")

    def _tray_window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "trayer"], env=self.env,
                             capture_output=True, text=True).stdout.split()
        return out[-1] if out else None

    def _tray_children(self):
        """(X id in hex, (x, y, w, h)) of each window embedded in the notification area."""
        tray = self._tray_window()
        if tray is None:
            return []
        out = subprocess.run(["xwininfo", "-tree", "-id", tray], env=self.env, capture_output=True,
                             text=True).stdout
        found = []
        for line in out.splitlines():
            parts = line.split()
            # "0x200263 (has no name): ()  24x32+0+0  +1000+736"
            if len(parts) >= 2 and parts[0].startswith("0x") and "x" in parts[-2] and parts[-1].startswith("+"):
                w, h = parts[-2].split("+")[0].split("x")
                x, y = parts[-1][1:].split("+")
                found.append((parts[0], (int(x), int(y), int(w), int(h))))
        return found

    def tray_icons(self):
        """(x, y, w, h) of each icon shown in the notification area, left to right."""
        return sorted({g for _, g in self._tray_children() if g[2] > 1 and g[3] > 1})

    def program_exited(self):
        return self.program.poll() if self.program else None

    def wait_program_exit(self, timeout=10):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %s s" % timeout)

    # -- the accessibility tree

    def _applications(self):
        """The accessible applications of the program's processes, caches cleared."""
        Atspi = _atspi()
        if not self._atspi_ready:
            Atspi.init()
            self._atspi_ready = True
        desktop = Atspi.get_desktop(0)
        pids = {p.pid for what, p in self.procs if what == "tunefold"}
        apps = []
        for app in children(desktop):
            try:
                if app.get_process_id() in pids and app.get_child_count() > 0:
                    app.clear_cache()
                    apps.append(app)
            except Exception:
                continue
        return apps

    def windows(self):
        """The top-level windows of every running instance of the program."""
        return [w for app in self._applications() for w in children(app)]

    def window(self, name=None, role=None, timeout=10):
        found = []

        def look():
            for w in self.windows():
                if is_showing(w) and (name is None or _name_of(w) == name) and (role is None or _role_of(w) == role):
                    found.append(w)
                    return True
            return False

        self.wait_for(look, "a window %r%s" % (name, " (%s)" % role if role else ""), timeout)
        return found[0]

    def find_all(self, root, name=None, role=None, showing=True):
        out = []
        stack = [root]
        seen = 0
        while stack and seen < 5000:
            acc = stack.pop()
            seen += 1
            for c in children(acc):
                if showing and not is_showing(c):
                    continue
                if (name is None or _name_of(c) == name) and (role is None or _role_of(c) == role):
                    out.append(c)
                stack.append(c)
        return out

    def find(self, root, name=None, role=None, timeout=10, showing=True):
        found = []

        def look():
            try:
                root.clear_cache()
            except Exception:
                pass
            hits = self.find_all(root, name, role, showing)
            if hits:
                found.append(hits[0])
            return bool(hits)

        self.wait_for(look, "%s %r" % (role or "control", name), timeout)
        return found[0]

    def gone(self, root, name=None, role=None, timeout=10):
        def look():
            try:
                root.clear_cache()
            except Exception:
                pass
            return not self.find_all(root, name, role, True)

        self.wait_for(look, "%s %r to disappear" % (role or "control", name), timeout)

    # -- input

    def _xdo(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    @staticmethod
    def _point(target):
        if isinstance(target, tuple):
            return target
        x, y = centre(target)
        if x < 0 or y < 0:
            raise Failure("%s %r is not on the screen" % (role(target), name(target)))
        return x, y

    def hover(self, target):
        x, y = self._point(target)
        self._xdo("mousemove", "--sync", x - 2, y - 1)
        time.sleep(0.05)
        self._xdo("mousemove", "--sync", x, y)
        time.sleep(0.1)

    def click(self, target, button=1, holding=None):
        """holding: a key held down during the click ("ctrl" adds to a list's selection)."""
        self.hover(target)
        if holding:
            self._xdo("keydown", holding)
        self._xdo("click", button)
        if holding:
            self._xdo("keyup", holding)
        time.sleep(0.1)

    def double_click(self, target):
        self.hover(target)
        self._xdo("click", "--repeat", 2, "--delay", 60, 1)
        time.sleep(0.1)

    def press(self, target, button=1):
        self.hover(target)
        self._xdo("mousedown", button)
        time.sleep(0.1)

    def release(self, button=1, at=None):
        if at is not None:
            x, y = self._point(at)
            self._xdo("mousemove", "--sync", x, y)
            time.sleep(0.1)
        self._xdo("mouseup", button)
        time.sleep(0.1)

    def key(self, *keys):
        for k in keys:
            self._xdo("key", "--clearmodifiers", k)
            time.sleep(0.05)

    def type(self, text_):
        self._xdo("type", "--delay", 20, "--", text_)

    # -- the screen

    def screenshot(self, label):
        self.artefacts.mkdir(parents=True, exist_ok=True)
        path = self.artefacts / (label + ".png")
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)], env=self.env,
                       check=False, capture_output=True)
        return path

    def pixel(self, x, y):
        out = subprocess.run(["import", "-display", self.display, "-window", "root", "-crop",
                              "1x1+%d+%d" % (x, y), "-depth", "8", "rgb:-"], env=self.env,
                             capture_output=True, check=True).stdout
        return tuple(out[:3])

    def region(self, x, y, w, h):
        return subprocess.run(["import", "-display", self.display, "-window", "root", "-crop",
                               "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True, check=True).stdout

    # -- waiting

    def wait_for(self, predicate, what, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            try:
                if predicate():
                    return
            except Failure:
                raise
            except Exception:
                pass
            if self.program is not None and self.program.poll() not in (None, 0) and "program" not in what:
                raise Failure("the program ended with code %s while waiting for %s" % (self.program.poll(), what))
            if time.monotonic() > deadline:
                raise Failure("timed out after %s s waiting for %s" % (timeout, what))
            time.sleep(0.1)

    # -- the end

    def stop(self):
        for what, proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for what, proc in reversed(self.procs):
            try:
                proc.wait(3)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        self._end_marked_processes()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _end_marked_processes(self):
        # The bus activates the accessibility bus and its registry; they carry our marker.
        marker = ("TUNEFOLD_DESKTOP_SESSION=" + str(self.tmp)).encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if marker in f.read().split(b"\0"):
                        os.kill(int(entry), signal.SIGKILL)
            except (OSError, ProcessLookupError):
                continue

    def dump_logs(self):
        for log in sorted(self.tmp.glob("*.log")):
            content = log.read_text(errors="replace").strip()
            if content:
                print("---- %s (last lines)" % log.name)
                print("\n".join(content.splitlines()[-25:]))


def _tree(acc, depth=0, out=None, limit=400):
    out = [] if out is None else out
    if len(out) > limit:
        return out
    out.append("%s%s %r%s" % ("  " * depth, role(acc), name(acc), "" if is_showing(acc) else " (hidden)"))
    for c in children(acc):
        _tree(c, depth + 1, out, limit)
    return out


def run(scenario, timeout=150, session_class=Session):
    """Runs scenario(session) in a fresh session and exits with 0, 1 or 77."""
    label = pathlib.Path(sys.argv[0]).stem

    def watchdog(signum, frame):
        raise Failure("the scenario did not finish within %s s" % timeout)

    signal.signal(signal.SIGALRM, watchdog)
    signal.signal(signal.SIGTERM, lambda s, f: sys.exit(1))
    signal.alarm(timeout)
    session = session_class(label)
    code = 0
    try:
        session.start()
        scenario(session)
        print("PASS", label)
    except Skip as e:
        print("SKIP:", e)
        code = SKIP
    except BaseException as e:  # noqa: B036 - every failure must end the session cleanly
        code = 1
        traceback.print_exc()
        print("FAIL %s: %s" % (label, e))
        try:
            signal.alarm(30)
            shot = session.screenshot("failure")
            print("screenshot:", shot)
            for w in session.windows():
                print("\n".join(_tree(w)))
        except BaseException:
            pass
        session.dump_logs()
    finally:
        signal.alarm(0)
        session.stop()
    sys.exit(code)
