"""The child windows on a real desktop: each is a dialog named by its caption in the accessibility
tree and belongs to the main window for the window manager; one minimised through the window
manager comes back when the main window is activated. The file dialogs show each filter's
description once."""

import re
import subprocess

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
EDITOR = "Kaltun Tunefold - Mpeg Tag Editor v1.6"


def x_window(s, caption):
    """The program's mapped X window with that caption, or None (both conditions must hold)."""
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(s.program.pid),
                          "--name", "^%s$" % re.escape(caption)], env=s.env, capture_output=True,
                         text=True).stdout.split()
    return int(out[0]) if out else None


def transient_for(s, caption):
    wid = []
    s.wait_for(lambda: wid.append(x_window(s, caption)) or wid[-1], "an X window %r" % caption)
    out = subprocess.run(["xprop", "-id", str(wid[-1]), "WM_TRANSIENT_FOR"], env=s.env, capture_output=True,
                         text=True).stdout
    found = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(found.group(1), 16) if found else None


def filter_texts(s, dialog):
    """The texts of the dialog's file-type list."""
    combo = [c for c in s.find_all(dialog, role="combo box") if "(*." in d.name(c)]
    assert combo, "no file-type list in the file dialog"
    return sorted({d.name(i) for i in s.find_all(combo[0], showing=False) if "(*." in d.name(i)} |
                  {d.name(combo[0])})


def check_filters(s, opener, caption, expected):
    s.click(opener)
    dialog = s.window(caption)
    texts = filter_texts(s, dialog)
    assert texts == sorted(expected), "file types shown: %s" % texts
    s.key("Escape")
    s.wait_for(lambda: caption not in [d.name(w) for w in s.windows() if d.is_showing(w)],
               "the file dialog to close")


def scenario(s):
    mp3 = d.mp3_file(s.files / "tagged.mp3", seconds=0.5)
    s.start_program()
    main = s.window(MAIN, role="frame")
    main_id = x_window(s, MAIN)

    check_filters(s, s.find(main, "Open project", "push button"), "Open Kaltun project...",
                  ["Kaltun project files (*.klt)", "M3U Playlist (*.m3u)"])
    s.click(s.find(main, "Add", "push button"))
    dialog = s.window("Open Kaltun project...")  # the shared dialog keeps the title it was given
    assert filter_texts(s, dialog) == ["Audio files (*.mp3;*.wav)"], filter_texts(s, dialog)
    s.type(str(mp3))
    s.key("Return")
    s.click(s.find(main, str(mp3), "list item"))

    openers = [
        (lambda: (s.click(s.find(main, "Edit", "menu item")), s.click(s.find(main, "Configuration", "menu item"))),
         "Encoding settings", lambda w: s.click(s.find(w, "Cancel", "push button"))),
        (lambda: (s.click(s.find(main, "File", "menu item")),
                  s.click(s.find(main, "System Information", "menu item"))),
         "Kaltun Tunefold - System Info", lambda w: s.click(s.find(w, "OK", "push button"))),
        (lambda: (s.click(s.find(main, "Help", "menu item")), s.click(s.find(main, "About...", "menu item"))),
         "About Kaltun Tunefold", lambda w: s.click(s.find(w, "OK", "push button"))),
        (lambda: s.click(s.find(main, "MP3 Information", "push button")), EDITOR, lambda w: s.key("alt+F4")),
    ]
    for open_it, caption, close_it in openers:
        open_it()
        win = s.window(caption, role="dialog")
        s.wait_for(lambda: not d.is_enabled(main), "the main window to be disabled under %r" % caption)
        owner = transient_for(s, caption)
        assert owner == main_id, "%r does not belong to the main window: %s, not %s" % (caption, owner, main_id)
        if caption == "Encoding settings":
            # The title bar's minimise button, through the window manager.
            subprocess.run(["xdotool", "windowminimize", str(x_window(s, caption))], env=s.env, check=True)
            s.wait_for(lambda: x_window(s, caption) is None, "the settings window to be minimised")
            # Activating the main window, as a task bar does, brings both back.
            subprocess.run(["xdotool", "windowactivate", str(main_id)], env=s.env, check=False)
            s.wait_for(lambda: x_window(s, caption) and x_window(s, MAIN), "the settings window to come back")
            assert not d.is_enabled(main), "the main window is enabled under the settings window"
            win = s.window(caption, role="dialog")
        s.screenshot(re.sub(r"\W+", "-", caption).strip("-").lower())
        close_it(win)
        s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled after %r" % caption)


d.run(scenario)
