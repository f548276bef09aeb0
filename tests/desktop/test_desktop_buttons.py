"""The six buttons by real clicks and keys: Add with its file dialog (also by Enter on the
focused button, Esc closing the dialog), Play, Pause and Stop with the position bar, a
double-click on the list's empty area playing, Encode (two files, encoded at once) and Decode
writing their files."""

import time

import desktop as d

MAIN = "Kaltun Tunefold 1.6"
ADD_TITLE = "Dateien zum Projekt hinzufügen"


def items(s, main):
    lst = s.find(main, "Project files", "list")
    lst.clear_cache()
    return [c for c in d.children(lst) if d.role(c) == "list item"]


def add(s, main, path):
    s.click(s.find(main, "Add", "push button"))
    s.window(ADD_TITLE)
    s.type(str(path))
    s.key("Return")
    s.wait_for(lambda: str(path) in [d.name(i) for i in items(s, main)], "%s in the list" % path.name)


def select(s, main, path, holding=None):
    item = [i for i in items(s, main) if d.name(i) == str(path)][0]
    s.click(item, holding=holding)
    s.wait_for(lambda: d.is_selected(item), "%s to be selected" % path.name)


def playing(s, main):
    return bool(s.find_all(main, "Playing position", "scroll bar"))


def button(s, main, caption):
    return s.find(main, caption, "push button", showing=True)


def scenario(s):
    wav = d.wav_file(s.files / "tone a.wav", seconds=3.0)
    mp3 = d.mp3_file(s.files / "song b.mp3", seconds=2.0)
    wav2 = d.wav_file(s.files / "tone c.wav", seconds=2.0)
    s.start_program()
    main = s.window(MAIN, role="frame")

    add(s, main, wav)
    add(s, main, mp3)

    # Enter presses the focused button (Tab from the list reaches Add); Esc closes the dialog.
    select(s, main, wav)
    s.key("Tab")
    s.wait_for(lambda: d.is_focused(button(s, main, "Add")), "the focus on Add")
    s.key("Return")
    s.window(ADD_TITLE)
    s.key("Escape")
    s.wait_for(lambda: ADD_TITLE not in [d.name(w) for w in s.windows()], "Esc to close the file dialog")
    assert len(items(s, main)) == 2
    add(s, main, wav2)

    s.click(button(s, main, "Play"))
    s.wait_for(lambda: playing(s, main), "the position bar of the playback")
    s.screenshot("playing")
    s.click(button(s, main, "Pause"))
    s.click(button(s, main, "Pause"))
    s.click(button(s, main, "Stop"))
    s.wait_for(lambda: not playing(s, main), "Stop to hide the position bar")

    # A double-click on the list's empty area plays the current entry.
    lst = s.find(main, "Project files", "list")
    x, y, w, h = d.extents(lst)
    s.double_click((x + w // 2, y + h - 15))
    s.wait_for(lambda: playing(s, main), "the double-click on the empty area to play")
    s.click(button(s, main, "Stop"))
    s.wait_for(lambda: not playing(s, main), "Stop")

    select(s, main, wav)  # the click on the empty area cleared the selection
    select(s, main, wav2, holding="ctrl")
    s.click(button(s, main, "Encode"))
    encoded = [s.files / "tone a.mp3", s.files / "tone c.mp3"]
    s.wait_for(lambda: all(e.exists() for e in encoded), "the encoded files", timeout=30)
    s.wait_for(lambda: d.is_enabled(button(s, main, "Encode")) and d.is_enabled(button(s, main, "Add")),
               "the encoding run to end", timeout=30)
    for e in encoded:
        data = e.read_bytes()
        assert len(data) > 1000 and (data[:3] == b"ID3" or data[0] == 0xFF), "not an MP3 file: %r" % data[:8]
    left = sorted(p.name for p in s.files.iterdir())
    assert left == ["song b.mp3", "tone a.mp3", "tone a.wav", "tone c.mp3", "tone c.wav"], left

    select(s, main, mp3)
    s.click(button(s, main, "Decode"))
    decoded = s.files / "song b.wav"
    s.wait_for(decoded.exists, "the decoded file", timeout=30)
    s.wait_for(lambda: d.is_enabled(button(s, main, "Decode")), "the decoding run to end", timeout=30)
    time.sleep(0.5)
    data = decoded.read_bytes()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE" and len(data) > 44 + 44100 * 4, \
        "decoded file: %d bytes, %r" % (len(data), data[:12])


d.run(scenario)
