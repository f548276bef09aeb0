"""The project commands without a mouse: Ctrl+N, Ctrl+O and Ctrl+S with real keys reach the
same question and file dialogs as the toolbar pictures; every picture is a push button named
by its tooltip in the accessibility tree, whose Press action runs its command; keys and actions
leave the toolbar's look as it was; and nothing reacts while the settings window is open."""

import time

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
ADD_TITLE = "Dateien zum Projekt hinzufügen"
TIPS = ["Create new project", "Open project", "Save project", "Add files", "Remove files from project",
        "MP3 Information", "Help", "Rückgängig", "Wiederherstellen"]


def shown_windows(s):
    return [d.name(w) for w in s.windows() if d.is_showing(w)]


def entries(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [d.name(c) for c in d.children(lst) if d.role(c) == "list item"]


def through_dialog(s, title, path):
    dialog = s.window(title)
    s.find(dialog, role="text")
    s.key("ctrl+a")
    s.type(str(path))
    s.key("Return")
    s.wait_for(lambda: title not in shown_windows(s), "the file dialog %r to close" % title)


def answer(s, title, button):
    box = s.window(title)
    s.click(s.find(box, button, "push button"))
    s.wait_for(lambda: title not in shown_windows(s), "the message %r to close" % title)


def scenario(s):
    take = d.wav_file(s.files / "first take.wav")
    project = s.files / "keys project.m3u"
    s.start_program()
    main = s.window(MAIN, role="frame")

    # The pointer over the window's surface shows undo and redo: all nine are there.
    lst = s.find(main, "Project files", "list")
    x, y, w, h = d.extents(lst)
    s.hover((x + w // 2, y + h + 8))
    pictures = {}
    for tip in TIPS:
        pictures[tip] = s.find(main, tip, "push button")
        assert d.actions(pictures[tip]) == ["Press"], "%r: actions %s" % (tip, d.actions(pictures[tip]))
        assert not d.is_focused(pictures[tip])

    # The strip as it looks now, with the pointer away from it, to compare after the keys.
    sx, sy, _, _ = d.extents(pictures["Create new project"])
    hx, hy, hw, hh = d.extents(pictures["Wiederherstellen"])
    strip = (sx, sy, hx + hw - sx, hy + hh - sy)
    look = s.region(*strip)

    # (The shared file dialog keeps the title of its last use: the add comes first.)
    d.do_action(pictures["Add files"], "Press")
    through_dialog(s, ADD_TITLE, take)
    s.wait_for(lambda: entries(s, main) == [str(take)], "the added file in the list")

    # The keys reach the window from the list, where the keyboard user is.
    s.click((x + w // 2, y + h - 10))
    s.key("ctrl+o")
    s.window("Open Kaltun project...")
    s.key("Escape")
    s.wait_for(lambda: "Open Kaltun project..." not in shown_windows(s), "Esc to close the open dialog")

    s.key("ctrl+s")
    through_dialog(s, "Save Kaltun project...", project)
    s.wait_for(project.exists, "Ctrl+S to write the project")
    assert project.read_bytes() == (str(take) + "\r\n").encode(), project.read_bytes()

    s.key("ctrl+n")
    s.screenshot("new-project-question")
    answer(s, "Create new project", "Yes")
    s.wait_for(lambda: entries(s, main) == [], "Ctrl+N and Yes to empty the list")

    s.key("ctrl+o")
    through_dialog(s, "Open Kaltun project...", project)
    s.wait_for(lambda: entries(s, main) == [str(take)], "Ctrl+O to open the project")

    d.do_action(pictures["Create new project"], "Press")
    answer(s, "Create new project", "No")
    assert entries(s, main) == [str(take)], "No must keep the list"
    d.do_action(pictures["Save project"], "Press")
    s.window("Save Kaltun project...")
    s.key("Escape")
    s.wait_for(lambda: "Save Kaltun project..." not in shown_windows(s), "Esc to close the save dialog")

    s.wait_for(lambda: s.region(*strip) == look, "the toolbar to look as before the keys")

    # While the settings window is open, neither keys nor actions reach the commands.
    s.click(s.find(main, "Edit", "menu item"))
    s.click(s.find(main, "Configuration", "menu item"))
    settings = s.window("Encoding settings")
    for key in ("ctrl+n", "ctrl+o", "ctrl+s"):
        s.key(key)
    for tip in ("Create new project", "Open project", "Save project", "Help"):
        d.do_action(pictures[tip], "Press")
    time.sleep(1)
    assert sorted(shown_windows(s)) == sorted([MAIN, "Encoding settings"]), shown_windows(s)
    s.click(s.find(settings, "Cancel", "push button"))
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled again")
    assert entries(s, main) == [str(take)]


d.run(scenario)
