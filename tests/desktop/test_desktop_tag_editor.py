"""The tag editor opened with the MP3 Information picture and typed into with real keys: Tab
moves through the boxes, a pasted text that no tag byte can hold is named in the tip that shows
at once, the year box refuses letters, Save Tag writes the tag that the file then holds,
and the window manager's close enables the main window again. The path box's tip is the whole
path."""

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
EDITOR = "Kaltun Tunefold - Mpeg Tag Editor v1.6"
POLISH = "Łódź.wav"


def field(raw, start, length):
    return raw[start:start + length].split(b"\0")[0].rstrip(b" ")


def scenario(s):
    mp3 = d.mp3_file(s.files / "song for tags.mp3", seconds=1.0)
    d.wav_file(s.files / POLISH)
    s.start_program()
    main = s.window(MAIN, role="frame")

    s.click(s.find(main, "Add", "push button"))
    dialog = s.window("Dateien zum Projekt hinzufügen")
    # A name that no tag byte can hold, picked in the dialog and copied from its name box for
    # a paste below.
    s.click(s.find(dialog, POLISH))
    name_box = s.find(dialog, "File name:", "text")
    s.wait_for(lambda: d.text(name_box) == POLISH, "the picked name in the name box")
    s.click(name_box)
    s.key("ctrl+a", "ctrl+c", "End", "ctrl+v")
    s.wait_for(lambda: d.text(name_box) == POLISH * 2, "the copy to paste")
    s.key("ctrl+a")
    s.type(str(mp3))
    s.key("Return")
    item = s.find(main, str(mp3), "list item")
    s.click(item)

    s.click(s.find(main, "MP3 Information", "push button"))
    editor = s.window(EDITOR)
    s.wait_for(lambda: not d.is_enabled(main), "the main window to be disabled")
    s.wait_for(lambda: d.is_focused(s.find(editor, "Remove Tag", "push button")), "the focus on Remove Tag")

    s.key("Tab", "Tab")  # Save Tag, then Artist
    s.type("The Artist")
    s.key("ctrl+v")  # no tag byte holds "Ł" or "ź": the tip says so at once
    s.wait_for(lambda: any(d.name(w).startswith("This text cannot be saved: the character “Ł” (U+0141)")
                           for w in s.windows()), "the tip naming the character")
    s.key("ctrl+a")
    s.type("The Artist")
    s.key("Tab")
    s.type("A Title")
    s.key("Tab", "Tab", "Tab")  # Album, Comment, Year
    s.key("ctrl+a")
    s.type("19x99")  # the letter is refused
    s.screenshot("tag-editor")
    boxes = [d.text(t) for t in s.find_all(editor, role="text")]
    assert "The Artist" in boxes and "A Title" in boxes and "1999" in boxes, boxes

    s.click(s.find(editor, "Save Tag", "push button"))
    box = s.window("Kaltun Tunefold - Mpeg Tag Editor")
    assert s.find_all(box, "The Mpeg Tag has been successful saved."), "the success message"
    s.key("Return")
    s.wait_for(lambda: "Kaltun Tunefold - Mpeg Tag Editor" not in [d.name(w) for w in s.windows()],
               "Enter to close the message")

    raw = mp3.read_bytes()[-128:]
    assert raw[:3] == b"TAG", "no tag at the end of the file"
    assert field(raw, 3, 30) == b"A Title", raw
    assert field(raw, 33, 30) == b"The Artist", raw
    assert field(raw, 93, 4) == b"1999", raw

    s.hover([t for t in s.find_all(editor, role="text") if d.text(t) == str(mp3)][0])
    tip = s.window(str(mp3), role="tool tip")
    assert d.is_showing(tip)

    s.key("alt+F4")  # the window manager's close
    s.wait_for(lambda: EDITOR not in [d.name(w) for w in s.windows()], "the tag editor to close")
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled again")


d.run(scenario)
