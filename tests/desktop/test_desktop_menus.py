"""The menus opened by real clicks: Help (also by F1 and the toolbar's Help picture) and the
Kaltun pages reach the desktop's opener, System Information closes with Enter, About with
Esc, and "End" ends the program."""

import os
import stat

import desktop as d

MAIN = "Kaltun Tunefold 1.6"


def choose(s, main, *path):
    """Opens the menu path[0] and goes through its popups to path[-1], hovering over submenus."""
    s.click(s.find(main, path[0], "menu item"))
    for i, step in enumerate(path[1:], 1):
        found = []

        def in_popup():
            main.clear_cache()
            for popup in s.find_all(main, role="popup menu"):
                found[:] = s.find_all(popup, step, "menu item")[:1]
                if found:
                    return True
            return False

        s.wait_for(in_popup, "the menu entry %r" % step)
        if i < len(path) - 1:
            s.hover(found[0])
        else:
            s.click(found[0])


def closes(s, title, main):
    s.wait_for(lambda: title not in [d.name(w) for w in s.windows() if d.is_showing(w)], "%r to close" % title)
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled after %r" % title)


def scenario(s):
    # The desktop's opener records what it is given.
    bindir = s.tmp / "bin"
    bindir.mkdir()
    opened = s.tmp / "opened.txt"
    opener = bindir / "xdg-open"
    opener.write_text('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % opened)
    opener.chmod(opener.stat().st_mode | stat.S_IEXEC)
    s.start_program(extra_env={"PATH": "%s:%s" % (bindir, os.environ["PATH"])})
    main = s.window(MAIN, role="frame")

    def opened_lines():
        return opened.read_text().splitlines() if opened.exists() else []

    choose(s, main, "Help", "Help")
    s.wait_for(lambda: len(opened_lines()) == 1, "the help file to be opened")
    assert opened_lines()[0].startswith("file://") and opened_lines()[0].endswith("/Tunefold.html"), opened_lines()
    s.key("F1")
    s.wait_for(lambda: len(opened_lines()) == 2, "F1 to open the help file")
    s.click(s.find(main, "Help", "push button"))
    s.wait_for(lambda: len(opened_lines()) == 3, "the Help picture to open the help file")
    choose(s, main, "Help", "Kaltun", "The Kaltun Homepage")
    s.wait_for(lambda: len(opened_lines()) == 4, "the home page to be opened")
    choose(s, main, "Help", "Kaltun", "Kaltun Products")
    s.wait_for(lambda: len(opened_lines()) == 5, "the products page to be opened")
    assert opened_lines()[3:] == ["https://www.kaltun.de/", "https://www.kaltun.de/products.shtml"], opened_lines()

    choose(s, main, "File", "System Information")
    s.window("Kaltun Tunefold - System Info")
    s.wait_for(lambda: not d.is_enabled(main), "the main window to be disabled")
    s.screenshot("system-information")
    s.key("Return")
    closes(s, "Kaltun Tunefold - System Info", main)

    choose(s, main, "Help", "About...")
    s.window("About Kaltun Tunefold")
    s.screenshot("about")
    s.key("Escape")
    closes(s, "About Kaltun Tunefold", main)

    choose(s, main, "File", "End")
    assert s.wait_program_exit(10) == 0


d.run(scenario)
