"""The edges of the fixed-size windows on a real desktop. The main window, the settings window
and the tag editor get no maximise button, and the settings window no close button: the window
manager offers no maximise for them, and their Motif hints, which window managers go by for the
buttons they draw, list no maximise, no resizing, and no close for the settings window.
Escape cancels the settings window, storing nothing, and closes the tag editor, writing
nothing, also from the year box, which refuses every other key that is not a digit."""

import configparser
import re
import subprocess

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
SETTINGS = "Encoding settings"
EDITOR = "Kaltun Tunefold - Mpeg Tag Editor v1.6"

# _MOTIF_WM_HINTS: flags, functions, decorations.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_RESIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 2, 16, 32
MWM_DECOR_ALL, MWM_DECOR_RESIZEH, MWM_DECOR_MAXIMIZE = 1, 4, 64


def x_properties(s, caption):
    """xprop's lines for the program's mapped window with that caption."""
    ids = []

    def look():
        ids[:] = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(s.program.pid),
                                 "--name", "^%s$" % re.escape(caption)], env=s.env, capture_output=True,
                                text=True).stdout.split()
        return ids

    s.wait_for(look, "an X window %r" % caption)
    return subprocess.run(["xprop", "-id", ids[0], "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"], env=s.env,
                          capture_output=True, text=True).stdout


def check_edges(s, caption, closable):
    props = x_properties(s, caption)
    allowed = re.search(r"_NET_WM_ALLOWED_ACTIONS\(ATOM\) = (.*)", props)
    assert allowed, "no allowed actions on %r:\n%s" % (caption, props)
    assert "MAXIMIZE" not in allowed.group(1), "the window manager offers to maximise %r: %s" % (
        caption, allowed.group(1))
    hints = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = ([0-9a-fx, ]+)", props)
    assert hints, "no Motif hints on %r:\n%s" % (caption, props)
    flags, functions, decorations = [int(v, 0) for v in hints.group(1).split(",")[:3]]
    # The functions and the buttons are listed, not "all but".
    assert flags & MWM_HINTS_FUNCTIONS and not functions & MWM_FUNC_ALL, props
    assert flags & MWM_HINTS_DECORATIONS and not decorations & MWM_DECOR_ALL, props
    assert not functions & (MWM_FUNC_MAXIMIZE | MWM_FUNC_RESIZE), "%r resizes: %s" % (caption, props)
    assert not decorations & (MWM_DECOR_MAXIMIZE | MWM_DECOR_RESIZEH), "%r resizes: %s" % (caption, props)
    assert bool(functions & MWM_FUNC_CLOSE) == closable, "close of %r: %s" % (caption, props)


def stored(s):
    ini = configparser.ConfigParser()
    ini.read(list(s.config.rglob("*.ini")))
    return dict(ini["Options"]) if ini.has_section("Options") else {}


def closed(s, caption, main):
    s.wait_for(lambda: caption not in [d.name(w) for w in s.windows() if d.is_showing(w)],
               "Escape to close %r" % caption)
    s.wait_for(lambda: d.is_enabled(main), "the main window enabled again")


def scenario(s):
    mp3 = d.mp3_file(s.files / "edges.mp3", seconds=0.5)
    before = mp3.read_bytes()
    s.start_program()
    main = s.window(MAIN, role="frame")
    check_edges(s, MAIN, closable=True)

    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    win = s.window(SETTINGS)
    check_edges(s, SETTINGS, closable=False)
    assert stored(s) == {"codieren": "9", "codieren2": "2"}, stored(s)
    s.click(s.find(win, "64 kbit/s", "radio button"))
    s.key("Escape")
    closed(s, SETTINGS, main)
    assert stored(s) == {"codieren": "9", "codieren2": "2"}, "Escape stored %s" % stored(s)

    s.click(s.find(main, "Add", "push button"))
    s.window("Dateien zum Projekt hinzufügen")
    s.type(str(mp3))
    s.key("Return")
    s.click(s.find(main, str(mp3), "list item"))
    for in_year_box in (False, True):
        s.click(s.find(main, "MP3 Information", "push button"))
        editor = s.window(EDITOR, role="dialog")
        s.wait_for(lambda: d.is_focused(s.find(editor, "Remove Tag", "push button")), "the focus on Remove Tag")
        if in_year_box:
            s.key(*["Tab"] * 6)  # Save Tag, Artist, Title, Album, Comment, Year
            s.key("End", "1")
            s.wait_for(lambda: any(d.text(t) in ("1", "01") for t in s.find_all(editor, role="text")),
                       "the digit typed into the year box")
        else:
            check_edges(s, EDITOR, closable=True)
        s.key("Escape")
        closed(s, EDITOR, main)
    assert mp3.read_bytes() == before, "Escape wrote the file"


d.run(scenario)
