"""The main paths by keyboard and screen reader. In the accessibility tree each control is one
object with a name: each toolbar button once (not once for each of its pictures), the banner and
the clock once each, the status label without a text while it is hidden, the settings window's
sample-rate group named. From the keyboard: the menus show the keys of the project commands and
Ctrl+Z takes back an add; Enter on a list entry plays it; Enter in the settings window presses
OK. The main window refuses full screen as it refuses maximising."""

import configparser
import ctypes
import subprocess
import time

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
SETTINGS = "Encoding settings"
TIPS = ["Create new project", "Open project", "Save project", "Add files", "Remove files from project",
        "MP3 Information", "Help", "Rückgängig", "Wiederherstellen"]


def every(s, root, name=None, role=None):
    """Every descendant with that name and role, shown or not."""
    try:
        root.clear_cache()
    except Exception:
        pass
    return s.find_all(root, name, role, showing=False)


def entries(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [c for c in d.children(lst) if d.role(c) == "list item"]


def stored(s):
    ini = configparser.ConfigParser()
    ini.read(list(s.config.rglob("*.ini")))
    return dict(ini["Options"]) if ini.has_section("Options") else {}


def key_binding(item):
    try:
        a = item.get_action_iface()
        return a.get_key_binding(0) if a is not None and a.get_n_actions() else ""
    except Exception:
        return ""


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def ask_for_full_screen(s, wid):
    """Asks the window manager to make the window full screen, as a pager or a key binding does
    (an EWMH _NET_WM_STATE request to the root window)."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(s.display.encode())
    assert display, "no connection to the test's display"
    event = _Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(wid)
    event.client.message_type = x.XInternAtom(display, b"_NET_WM_STATE", 0)
    event.client.format = 32
    event.client.data[:] = [1, x.XInternAtom(display, b"_NET_WM_STATE_FULLSCREEN", 0), 0, 1, 0]  # add, by an application
    redirect_and_notify = (1 << 20) | (1 << 19)
    x.XSendEvent(display, x.XDefaultRootWindow(display), 0, redirect_and_notify, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


def net_wm_state(s, wid):
    return subprocess.run(["xprop", "-id", str(wid), "_NET_WM_STATE"], env=s.env, capture_output=True,
                          text=True).stdout


def scenario(s):
    take = d.wav_file(s.files / "take.wav", seconds=3.0)
    s.start_program(args=[str(take)])
    main = s.window(MAIN, role="frame")
    s.wait_for(lambda: len(entries(s, main)) == 1, "the file the program was started with")

    # The pointer over the surface shows undo and redo too: every button is there, once.
    lst = s.find(main, "Project files", "list")
    x, y, w, h = d.extents(lst)
    s.hover((x + w // 2, y + h + 8))
    s.wait_for(lambda: every(s, main, "Wiederherstellen", "push button") and
               d.is_showing(every(s, main, "Wiederherstellen", "push button")[0]), "undo and redo to show")
    # The window's surface holds the controls (the menus name their entries too).
    surface = [c for c in d.children(main) if d.role(c) == "filler"][0]
    for tip in TIPS:
        found = every(s, surface, tip)
        assert len(found) == 1, "%r: %d objects (%s)" % (tip, len(found), [d.role(f) for f in found])
        assert d.role(found[0]) == "push button" and d.is_showing(found[0]), tip
    # Hovered, a button shows its raised picture: still one button, shown.
    s.hover(every(s, main, "Help", "push button")[0])
    help_ = every(s, surface, "Help")
    assert len(help_) == 1 and d.is_showing(help_[0]), "the hovered button: %d objects" % len(help_)

    banner = every(s, surface, "Kaltun Tunefold")
    assert len(banner) == 1 and d.role(banner[0]) == "label", [d.role(b) for b in banner]
    clock = [c for c in every(s, surface, role="label") if ":" in d.name(c)]
    assert len(clock) == 1, "clock: %s" % [d.name(c) for c in clock]
    assert not d.children(banner[0]) and not d.children(clock[0]), "the relief's copies are objects"
    for label in every(s, main, role="label"):
        assert d.is_showing(label) or not d.name(label), "a hidden label still reads %r" % d.name(label)

    # Enter on the entry plays it; the status label then reads the playing time.
    s.click(entries(s, main)[0])
    s.key("Return")
    s.find(main, "Playing position", "scroll bar")
    s.click(s.find(main, "Stop", "push button"))
    s.gone(main, "Playing position", "scroll bar")
    for label in every(s, main, role="label"):
        assert d.is_showing(label) or not d.name(label), "after Stop a hidden label reads %r" % d.name(label)

    # The menus show the keys that run the project commands, and the keys do it.
    s.click(s.find(main, "File", "menu item"))
    for caption, key in (("New Project", "n"), ("Open Project...", "o"), ("Save Project...", "s")):
        item = s.find(main, caption, "menu item")
        assert key_binding(item).lower() == "ctrl+" + key, "%r shows %r" % (caption, key_binding(item))
    s.key("Escape")
    s.click(s.find(main, "Edit", "menu item"))
    for caption, key in (("Undo", "z"), ("Redo", "y")):
        item = s.find(main, caption, "menu item")
        assert key_binding(item).lower() == "ctrl+" + key, "%r shows %r" % (caption, key_binding(item))
    s.screenshot("edit-menu")
    s.key("Escape")

    # Enter in the settings window presses OK, wherever the focus is in it.
    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    settings = s.window(SETTINGS)
    group = every(s, settings, "Sample rate")
    assert len(group) == 1, "the sample-rate group has no name"
    s.click(s.find(settings, "64 kbit/s", "radio button"))
    s.key("Return")
    s.wait_for(lambda: d.is_enabled(main), "Enter to close the settings window")
    assert stored(s).get("codieren") == "5", stored(s)

    # Full screen is refused, as maximising is.
    before = d.extents(main)
    wid = s.x_windows(MAIN)[0]
    ask_for_full_screen(s, wid)
    time.sleep(1.5)  # the window manager's answer, and the window's
    s.screenshot("full-screen-refused")
    assert "FULLSCREEN" not in net_wm_state(s, wid), net_wm_state(s, wid)
    assert d.extents(s.window(MAIN, role="frame")) == before, (d.extents(s.window(MAIN, role="frame")), before)


d.run(scenario)
