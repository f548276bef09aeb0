"""The tag editor as a screen reader and assistive technology meet it: the boxes and the genre
list carry their labels' names, text set through AT-SPI's EditableText that no tag byte can hold
is named in the box's description and refuses the save, a long comment leaves the track number
its place, and a file replaced by a WAV while the window holds it is refused and left alone."""

import os

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
EDITOR = "Kaltun Tunefold - Mpeg Tag Editor v1.6"
MESSAGE = "Kaltun Tunefold - Mpeg Tag Editor"
COMMENT = "0123456789abcdefghijklmnopqrst"  # 30 characters


def trailer(title, comment, track, genre):
    raw = bytearray(128)
    raw[0:3] = b"TAG"
    raw[3:3 + len(title)] = title
    raw[97:97 + len(comment)] = comment
    raw[126] = track
    raw[127] = genre
    return bytes(raw)


def set_text(box, value):
    Atspi = d._atspi()
    assert Atspi.EditableText.set_text_contents(box, value), "EditableText refused the text"


def message_after_save(s, editor):
    """Presses Save Tag and returns the text of the message it shows, closed again."""
    s.click(s.find(editor, "Save Tag", "push button"))
    box = s.window(MESSAGE)

    def said():
        return [n for n in (d.name(l) for l in s.find_all(box, role="label")) if n.startswith("The Mpeg Tag")]

    s.wait_for(said, "the message's text")
    text = said()[0]
    s.key("Return")
    s.wait_for(lambda: MESSAGE not in [d.name(w) for w in s.windows()], "Enter to close the message")
    return text


def scenario(s):
    mp3 = d.mp3_file(s.files / "tagged song.mp3", seconds=1.0)
    with open(mp3, "ab") as f:
        f.write(trailer(b"Old title", b"short", 7, 100))
    s.start_program()
    main = s.window(MAIN, role="frame")
    s.click(s.find(main, "Add", "push button"))
    dialog = s.window("Dateien zum Projekt hinzufügen")
    s.click(s.find(dialog, "File name:", "text"))
    s.type(str(mp3))
    s.key("Return")
    s.click(s.find(main, str(mp3), "list item"))
    s.click(s.find(main, "MP3 Information", "push button"))
    editor = s.window(EDITOR)

    # The names a screen reader speaks, and the labels linked to the boxes.
    boxes = {d.name(t): t for t in s.find_all(editor, role="text")}
    assert set(boxes) == {"File", "Artist", "Title", "Album", "Comment", "Year"}, sorted(boxes)
    assert d.text(boxes["Title"]) == "Old title"
    genre = s.find(editor, role="combo box")
    assert d.name(genre) == "Genre", d.name(genre)
    Atspi = d._atspi()
    labels = [r.get_target(0) for r in boxes["Artist"].get_relation_set()
              if r.get_relation_type() == Atspi.RelationType.LABELLED_BY]
    assert [d.name(l) for l in labels] == ["Artist:"], [d.name(l) for l in labels]
    assert "track number 7" in boxes["Comment"].get_description(), boxes["Comment"].get_description()

    # Text set past the keyboard goes through the same rule: named at once, refused at Save.
    original = mp3.read_bytes()
    set_text(boxes["Artist"], "Łódź")
    s.wait_for(lambda: d.text(boxes["Artist"]) == "Łódź", "the text set through EditableText")
    s.wait_for(lambda: "(U+0141)" in boxes["Artist"].get_description(), "the description to name the character")
    said = message_after_save(s, editor)
    assert said.startswith("The Mpeg Tag could not be saved.") and "Artist: the character “Ł” (U+0141)" in said, said
    assert mp3.read_bytes() == original, "the refused save changed the file"
    assert d.text(boxes["Artist"]) == "Łódź", "the box lost its text"

    # A comment of 30 characters keeps 28 beside the track number.
    set_text(boxes["Artist"], "Lodz")
    set_text(boxes["Comment"], COMMENT)
    s.wait_for(lambda: d.text(boxes["Comment"]) == COMMENT, "the comment set through EditableText")
    assert message_after_save(s, editor) == "The Mpeg Tag has been successful saved."
    raw = mp3.read_bytes()[-128:]
    assert raw[33:37] == b"Lodz", raw
    assert raw[97:125] == COMMENT[:28].encode() and raw[125] == 0 and raw[126] == 7, raw
    s.wait_for(lambda: d.text(boxes["Comment"]) == COMMENT[:28], "the comment as the file holds it")

    # The file replaced by a WAV while the window holds it: refused, and the WAV is left as it is.
    wav = d.wav_file(s.files / "replacement.wav", seconds=0.3)
    wav_bytes = wav.read_bytes()
    os.replace(wav, mp3)
    said = message_after_save(s, editor)
    assert said.startswith("The Mpeg Tag could not be saved.") and "replaced" in said, said
    assert mp3.read_bytes() == wav_bytes, "the WAV was written to"

    s.key("alt+F4")
    s.wait_for(lambda: d.is_enabled(main), "the main window to be enabled again")


d.run(scenario)
