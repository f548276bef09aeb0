"""Files whose names are not UTF-8, by real clicks: the Add dialog, which cannot list them, is
followed by one message naming each and saying why; a project that holds such a file opens into
the list, which shows its foreign bytes as \\xHH, and the accessibility tree keeps answering."""

import os

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
WHY = ": the name is not valid UTF-8: rename it"


def entries(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [d.name(c) for c in d.children(lst) if d.role(c) == "list item"]


def through_dialog(s, title, path, key="Return"):
    """Types the path into the file dialog's name box and ends with key."""
    dialog = s.window(title)
    s.find(dialog, role="text")
    s.key("ctrl+a")
    s.type(str(path))
    s.key(key)


def cancel(s, title):
    """Clicks the dialog's Cancel until it has gone: a first click may only close the name
    box's completion list."""
    def showing():
        return [w for w in s.windows() if d.name(w) == title and d.is_showing(w)]

    for _ in range(3):
        if not showing():
            return
        s.click(s.find(showing()[0], "Cancel", "push button"))
        try:
            s.wait_for(lambda: not showing(), "the dialog to close", timeout=3)
        except d.Failure:
            pass
    assert not showing(), "the dialog stays open"


def message_with(s, text):
    """The program's message box that shows text."""
    found = []

    def look():
        for w in s.windows():
            if d.is_showing(w) and d.name(w) == MAIN and d.role(w) != "frame" and s.find_all(w, text):
                found.append(w)
                return True
        return False

    s.wait_for(look, "a message %r" % text)
    return found[0]


def scenario(s):
    folder = os.fsencode(s.files)
    foreign_wav = os.fsdecode(folder + b"/caf\xe9.wav")
    d.wav_file(foreign_wav)
    d.mp3_file(os.fsdecode(folder + b"/b\xe9.mp3"))
    plain = d.wav_file(s.files / "plain.wav")
    project = s.files / "foreign.klt"
    project.write_bytes(folder + b"/caf\xe9.wav\r\n" + os.fsencode(plain) + b"\r\n")
    s.start_program()
    main = s.window(MAIN, role="frame")

    # The dialog shows the folder, then is cancelled: one message names both files.
    s.click(s.find(main, "Add files", "push button"))
    through_dialog(s, "Dateien zum Projekt hinzufügen", s.files)
    dialog = s.window("Dateien zum Projekt hinzufügen")
    s.wait_for(lambda: s.find_all(dialog, "plain.wav"), "the dialog to show the folder")
    cancel(s, "Dateien zum Projekt hinzufügen")
    shown = str(s.files) + "/b\\xE9.mp3" + WHY + "\n" + str(s.files) + "/caf\\xE9.wav" + WHY
    box = message_with(s, shown)
    s.screenshot("names-out-of-reach")
    s.click(s.find(box, "OK", "push button"))
    s.wait_for(lambda: not any(d.name(w) == MAIN and d.role(w) != "frame" and d.is_showing(w)
                               for w in s.windows()), "the message to close")
    assert entries(s, main) == [], "a cancelled Add adds nothing"

    # A project holding such a name opens into the list.
    s.click(s.find(main, "Open project", "push button"))
    through_dialog(s, "Open Kaltun project...", project)
    # The dialog's folder holds the two files again, but the project filter matches neither.
    expected = [str(s.files) + "/caf\\xE9.wav", str(plain)]
    s.wait_for(lambda: entries(s, main) == expected, "the list %s" % expected)
    lst = s.find(main, "Project files", "list")
    s.click(d.children(lst)[0])
    s.wait_for(lambda: d.is_selected(d.children(s.find(main, "Project files", "list"))[0]),
               "the foreign entry to be selected")
    assert d.name(main) == MAIN and entries(s, main) == expected, "the tree answers"
    assert project.read_bytes().startswith(folder + b"/caf\xe9.wav\r\n"), "opening changed the project"


d.run(scenario)
