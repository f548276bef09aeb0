"""The settings window through the menu: its options by real clicks, OK stores them, Cancel
stores nothing, Enter presses the focused button, and the main window ignores its menus,
buttons and toolbar meanwhile. From the keyboard each option group behaves as option groups do:
the focus starts and Tab enters on the selected option, the arrow keys move the selection with
the focus, and the focus is drawn also when the window was opened with the mouse."""

import configparser
import time

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
CAPTION = "Encoding settings"


def stored(s):
    files = list(s.config.rglob("*.ini"))
    assert len(files) == 1, "one settings file expected, found %s" % files
    ini = configparser.ConfigParser()
    ini.read(files[0])
    return dict(ini["Options"]) if ini.has_section("Options") else {}


def open_settings(s, main):
    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    return s.window(CAPTION)


def scenario(s):
    s.start_program()
    main = s.window(MAIN, role="frame")

    win = open_settings(s, main)
    assert stored(s) == {"codieren": "9", "codieren2": "2"}, stored(s)
    assert d.is_checked(s.find(win, "128 kbit/s", "radio button"))
    assert d.is_checked(s.find(win, "44 kHz", "radio button"))
    s.wait_for(lambda: not d.is_enabled(main), "the main window to be disabled")
    s.screenshot("settings")

    # Opened with the mouse, the focus is on the selected option and drawn: the option looks
    # different once Tab has taken the focus on to the selected sample rate.
    selected = s.find(win, "128 kbit/s", "radio button")
    s.wait_for(lambda: d.is_focused(selected), "the focus on the selected bitrate")
    with_focus = s.region(*d.extents(selected))
    s.key("Tab")
    s.wait_for(lambda: d.is_focused(s.find(win, "44 kHz", "radio button")), "Tab to reach the selected rate")
    assert s.region(*d.extents(selected)) != with_focus, "no focus mark on the focused option"

    # The main window takes no command while the settings window is open.
    s.click(s.find(main, "Add", "push button"))
    s.click(s.find(main, "File", "menu item"))
    s.click(s.find(main, "Create new project", "push button"))
    time.sleep(0.5)
    shown = sorted(d.name(w) for w in s.windows() if d.is_showing(w))
    assert shown == sorted([MAIN, CAPTION]), "only the two windows should show, not %s" % shown
    assert not s.find_all(main, role="popup menu"), "the File menu opened under the settings window"

    s.click(s.find(win, "64 kbit/s", "radio button"))
    s.click(s.find(win, "22 kHz", "radio button"))
    s.wait_for(lambda: d.is_checked(s.find(win, "64 kbit/s", "radio button")), "64 kbit/s to be chosen")
    s.click(s.find(win, "OK", "push button"))
    s.wait_for(lambda: CAPTION not in [d.name(w) for w in s.windows() if d.is_showing(w)],
               "the settings window to close")
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled again")
    assert stored(s) == {"codieren": "5", "codieren2": "1"}, stored(s)

    win = open_settings(s, main)
    assert d.is_checked(s.find(win, "64 kbit/s", "radio button"))
    assert d.is_checked(s.find(win, "22 kHz", "radio button"))
    s.click(s.find(win, "160 kbit/s", "radio button"))
    s.click(s.find(win, "Cancel", "push button"))
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled after Cancel")
    assert stored(s) == {"codieren": "5", "codieren2": "1"}, "Cancel stored: %s" % stored(s)

    # Enter presses the focused button.
    win = open_settings(s, main)
    s.click(s.find(win, "160 kbit/s", "radio button"))
    ok = s.find(win, "OK", "push button")
    for _ in range(6):
        if d.is_focused(ok):
            break
        s.key("Tab")
    s.wait_for(lambda: d.is_focused(ok), "the focus on OK")
    s.key("Return")
    s.wait_for(lambda: d.is_enabled(main), "Enter on OK to close the settings window")
    assert stored(s) == {"codieren": "10", "codieren2": "1"}, "Enter on OK stored: %s" % stored(s)

    # All by keys: Edit > Configuration, arrows, Space, Tab, Enter on OK.
    s.key("alt+d")
    s.key("g")
    win = s.window(CAPTION)
    focus = {}

    def focused_option():
        hits = [r for r in s.find_all(win, role="radio button") if d.is_focused(r)]
        focus["option"] = hits[0] if hits else None
        return bool(hits)

    for key, expected in [(None, "160 kbit/s"), ("Up", "128 kbit/s"), ("Left", "56 kbit/s"),
                          ("space", "56 kbit/s"), ("Tab", "22 kHz"), ("Right", "44 kHz")]:
        if key:
            s.key(key)
        s.wait_for(lambda: focused_option() and d.name(focus["option"]) == expected,
                   "the focus on %s after %s" % (expected, key))
        s.wait_for(lambda: d.is_checked(focus["option"]), "%s selected with the focus" % expected)
    s.screenshot("settings-keys")
    s.key("Tab")
    s.wait_for(lambda: d.is_focused(s.find(win, "OK", "push button")), "Tab to reach OK")
    s.key("Return")
    s.wait_for(lambda: d.is_enabled(main), "Enter on OK to close the settings window")
    assert stored(s) == {"codieren": "4", "codieren2": "2"}, "the keys stored: %s" % stored(s)


d.run(scenario)
