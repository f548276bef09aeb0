"""A decoding that replaces a file keeps the old one in the desktop's trash: tone.mp3 decoded in
the window while tone.wav sits beside it leaves the new tone.wav in its place and the old one in
$XDG_DATA_HOME/Trash/files, with the information a file manager's Restore reads."""

import urllib.parse

import desktop as d

MAIN = "Kaltun Tunefold 1.6"


def scenario(s):
    mp3 = d.mp3_file(s.files / "tone.mp3", seconds=1.0)
    wav = d.wav_file(s.files / "tone.wav", seconds=0.3)
    old = wav.read_bytes()
    data_home = s.tmp / "data"  # the test's own, not the session's home
    data_home.mkdir()
    s.start_program(extra_env={"XDG_DATA_HOME": str(data_home)}, args=[str(mp3)])
    main = s.window(MAIN, role="frame")
    lst = s.find(main, "Project files", "list")
    item = s.find(lst, str(mp3), "list item")
    s.click(item)
    s.wait_for(lambda: d.is_selected(item), "the MP3 file to be selected")
    s.click(s.find(main, "Decode", "push button"))

    trashed = data_home / "Trash" / "files" / "tone.wav"
    info = data_home / "Trash" / "info" / "tone.wav.trashinfo"
    s.wait_for(lambda: trashed.exists() and wav.read_bytes() != old, "the old tone.wav in the trash", timeout=30)
    s.wait_for(lambda: d.is_enabled(s.find(main, "Decode", "push button")), "the run to end", timeout=30)
    assert trashed.read_bytes() == old, "the trash holds something else than the old tone.wav"
    assert wav.read_bytes()[:4] == b"RIFF" and len(wav.read_bytes()) > len(old), "tone.wav is not the decoded file"
    lines = info.read_text().splitlines()
    assert lines[0] == "[Trash Info]", lines
    assert "Path=" + urllib.parse.quote(str(wav), safe="/") in lines, lines
    assert any(line.startswith("DeletionDate=") for line in lines), lines
    assert sorted(p.name for p in s.files.iterdir()) == ["tone.mp3", "tone.wav"], list(s.files.iterdir())


d.run(scenario)
