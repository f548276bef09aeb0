"""A project made, saved, emptied and opened again with the toolbar pictures, by real clicks:
Add files and the file dialog, Undo and Redo, Save, New with its question, Remove with its
message, Open, then Add of two files at once. What the list shows and what lies on disk are
checked at each step."""

import desktop as d

MAIN = "Kaltun Tunefold 1.6"


def entries(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [d.name(c) for c in d.children(lst) if d.role(c) == "list item"]


def wait_entries(s, main, expected, what):
    s.wait_for(lambda: entries(s, main) == expected, "%s: list %s" % (what, expected))


def picture(s, main, tip):
    return s.find(main, tip, "push button")


def through_dialog(s, title, path):
    """Types the path into the file dialog's name box and confirms with Enter."""
    dialog = s.window(title)
    s.find(dialog, role="text")  # the dialog is ready for typing
    s.key("ctrl+a")
    s.type(str(path))
    s.key("Return")
    s.wait_for(lambda: title not in [d.name(w) for w in s.windows() if d.is_showing(w)],
               "the file dialog %r to close" % title)


def answer(s, title, button):
    box = s.window(title)
    s.click(s.find(box, button, "push button"))
    s.wait_for(lambda: title not in [d.name(w) for w in s.windows() if d.is_showing(w)],
               "the message %r to close" % title)


def scenario(s):
    a = d.wav_file(s.files / "first take.wav")
    b = d.mp3_file(s.files / "second take, final.mp3")
    project = s.files / "my project.klt"
    s.start_program()
    main = s.window(MAIN, role="frame")

    s.click(picture(s, main, "Add files"))
    through_dialog(s, "Dateien zum Projekt hinzufügen", a)
    wait_entries(s, main, [str(a)], "after Add files")
    s.click(s.find(main, "Add", "push button"))
    through_dialog(s, "Dateien zum Projekt hinzufügen", b)
    wait_entries(s, main, [str(a), str(b)], "after Add")

    # Undo and redo sit at the right end of the toolbar band.
    s.click(picture(s, main, "Rückgängig"))
    wait_entries(s, main, [str(a)], "after Undo")
    s.click(picture(s, main, "Wiederherstellen"))
    wait_entries(s, main, [str(a), str(b)], "after Redo")

    s.click(picture(s, main, "Save project"))
    through_dialog(s, "Save Kaltun project...", project)
    s.wait_for(project.exists, "the project file to be written")
    expected = (str(a) + "\r\n" + str(b) + "\r\n").encode()
    assert project.read_bytes() == expected, project.read_bytes()

    s.click(picture(s, main, "Create new project"))
    s.screenshot("new-project-question")
    answer(s, "Create new project", "No")
    assert entries(s, main) == [str(a), str(b)], "No must keep the list"
    s.click(picture(s, main, "Create new project"))
    answer(s, "Create new project", "Yes")
    wait_entries(s, main, [], "after New")

    s.click(picture(s, main, "Remove files from project"))
    box = s.window("Keine Dateien ausgewählt")
    assert s.find_all(box, "Es wurden keine Dateien zum Löschen ausgewählt."), "the message text"
    s.key("Return")
    s.wait_for(lambda: "Keine Dateien ausgewählt" not in [d.name(w) for w in s.windows()], "the message to close")

    s.click(picture(s, main, "Open project"))
    through_dialog(s, "Open Kaltun project...", project)
    wait_entries(s, main, [str(a), str(b)], "after Open")
    assert project.read_bytes() == expected, "opening changed the project file"
    assert sorted(p.name for p in s.files.iterdir()) == sorted([a.name, b.name, project.name])

    # Two files at once, typed as the dialog takes several; it keeps the title of the last use.
    c = d.wav_file(s.files / "third take.wav")
    e = d.mp3_file(s.files / "fourth take.mp3")
    s.click(s.find(main, "Add", "push button"))
    through_dialog(s, "Open Kaltun project...", '"%s" "%s"' % (c, e))
    wait_entries(s, main, [str(a), str(b), str(c), str(e)], "after adding two files at once")


d.run(scenario)
