#!/usr/bin/python3
"""Tags through tunefold-cli: written and read back by other tools (mutagen, ffprobe, id3v2)."""
import json
import os
import struct
import subprocess
import tempfile
import unittest
import zlib
from pathlib import Path

CLI = os.environ["TUNEFOLD_CLI"]
PYTHON = "/usr/bin/python3"
TITLE_60 = "A title of sixty characters, twice as long as ID3v1 can hold"
CYRILLIC = "\u041f\u0451\u0442\u0440 \u0427\u0430\u0439\u043a\u043e\u0432\u0441\u043a\u0438\u0439"


def run(*args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([CLI, *map(str, args)], capture_output=True, env=env, timeout=120)


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", *map(str, args)], check=True)


def make_wav(path, *metadata):
    """A second of tone; metadata as ffmpeg options (-metadata k=v, -write_id3v2 1)."""
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2", "-ar", "44100",
           *metadata, "-fflags", "+bitexact", path)


def probe_tags(path):
    out = subprocess.run(["ffprobe", "-loglevel", "error", "-show_entries", "format_tags", "-of", "json",
                          str(path)], capture_output=True, check=True).stdout
    return {k.lower(): v for k, v in json.loads(out).get("format", {}).get("tags", {}).items()}


def mutagen(script, *args):
    r = subprocess.run([PYTHON, "-c", script, *map(str, args)], capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return json.loads(r.stdout)


# The ID3v2 tag's version and frames (2.3 frames by their 2.4 names), and the ID3v1 tag's fields.
READ_TAGS = r"""
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.id3._id3v1 import find_id3v1
path = sys.argv[1]
try:
    t = ID3(path, load_v1=False)
    v2 = {"version": t.version[1], "frames": {k: repr(f) for k, f in t.items()},
          "text": {k: str(f) for k, f in t.items()}}
except ID3NoHeaderError:
    v2 = None
with open(path, "rb") as f:
    v1, _ = find_id3v1(f)
print(json.dumps({"id3v2": v2, "id3v1": {k: str(f) for k, f in v1.items()} if v1 else None}))
"""

WRITE_TAG = r"""
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, APIC, USLT, TRCK, TXXX, PRIV, TDRC
path, version = sys.argv[1], int(sys.argv[2])
t = ID3()
t.add(TIT2(encoding=1, text=sys.argv[3]))
t.add(TPE1(encoding=1, text=sys.argv[4]))
t.add(TALB(encoding=0, text="Album"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=bytes(range(256)) * 8))
t.add(USLT(encoding=1, lang="eng", desc="", text="la la la"))
t.add(TRCK(encoding=0, text="4/12"))
t.add(TXXX(encoding=0, desc="replaygain_track_gain", text="-6.50 dB"))
t.add(PRIV(owner="tunefold@test", data=b"\x00\x01\xff"))
t.add(TDRC(encoding=0, text="2001"))
t.save(path, v2_version=version, v1=0)
"""


def pcm(path):
    """The audio samples of a file, as ffmpeg decodes them."""
    return subprocess.run(["ffmpeg", "-loglevel", "error", "-i", str(path), "-f", "s16le", "-"],
                          capture_output=True, check=True).stdout


class Base(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def encoded(self, name, *metadata):
        wav = self.dir / (name + ".wav")
        make_wav(wav, *metadata)
        r = run("encode", "--bitrate", "128", "--rate", "44", wav)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.dir / (name + ".mp3")


class Conversions(Base):
    def test_wav_to_mp3_to_wav_carries_the_tags(self):
        metadata = ["-metadata", "title=" + TITLE_60, "-metadata", "artist=" + CYRILLIC,
                    "-metadata", "album=Album", "-metadata", "date=1999", "-metadata", "genre=Jazz",
                    "-metadata", "comment=a comment", "-metadata", "track=7"]
        # The RIFF INFO list, and an "id3 " chunk.
        for chunk, extra in (("info", []), ("id3", ["-write_id3v2", "1"])):
            with self.subTest(chunk=chunk):
                mp3 = self.encoded(chunk, *metadata, *extra)
                tags = mutagen(READ_TAGS, mp3)
                self.assertEqual(tags["id3v2"]["version"], 3)
                text = tags["id3v2"]["text"]
                self.assertEqual((text["TIT2"], text["TPE1"], text["TALB"], text["TDRC"], text["TCON"],
                                  text["TRCK"]), (TITLE_60, CYRILLIC, "Album", "1999", "Jazz", "7"))
                # ID3v1: cut to its fields, what Windows-1252 lacks as "?", the genre by number.
                v1 = tags["id3v1"]
                self.assertEqual((v1["TIT2"], v1["TPE1"], v1["TCON"], v1["TRCK"]),
                                 (TITLE_60[:30], "???? ??????????", "8", "7"))  # 8: Jazz
                r = run("decode", mp3)
                self.assertEqual(r.returncode, 0, r.stderr)
                wav = mp3.with_suffix(".wav")
                got = probe_tags(wav)
                self.assertEqual((got["title"], got["artist"], got["album"], got["date"], got["genre"],
                                  got["comment"], got["track"]),
                                 (TITLE_60, CYRILLIC, "Album", "1999", "Jazz", "a comment", "7"))
                # The samples are those mpg123 writes.
                reference = self.dir / "reference.wav"
                subprocess.run(["mpg123", "-q", "-w", reference, mp3], check=True)
                self.assertEqual(pcm(wav), pcm(reference))

    def test_an_mp3_with_only_an_id3v1_tag_gives_its_fields(self):
        mp3 = self.encoded("v1")
        self.assertEqual(run("tag", mp3, "-t", "Old title", "-g", "Rock", "-y", "1987").returncode, 0)
        self.assertEqual(run("decode", mp3).returncode, 0)
        got = probe_tags(mp3.with_suffix(".wav"))
        self.assertEqual((got["title"], got["genre"], got["date"]), ("Old title", "Rock", "1987"))

    def test_untagged_inputs_and_no_tags_give_todays_outputs(self):
        """Without tags the outputs are those of a run that carries none, byte for byte; --no-tags
        leaves a tagged input's tags out."""
        plain = self.encoded("plain")
        tagged_wav = self.dir / "tagged.wav"
        make_wav(tagged_wav, "-metadata", "title=Title")
        for name, args in (("a", []), ("b", ["--no-tags"])):
            out = self.dir / name
            out.mkdir()
            for direction, source in (("encode", self.dir / "plain.wav"), ("decode", plain)):
                r = run(direction, "--bitrate", "128", "--rate", "44", "-o", out, *args, source) \
                    if direction == "encode" else run(direction, "-o", out, *args, source)
                self.assertEqual(r.returncode, 0, r.stderr)
        for name in ("plain.mp3", "plain.wav"):
            with self.subTest(output=name):
                self.assertEqual((self.dir / "a" / name).read_bytes(), (self.dir / "b" / name).read_bytes())
        self.assertEqual(plain.read_bytes(), (self.dir / "a" / "plain.mp3").read_bytes())
        out = self.dir / "c"
        out.mkdir()
        self.assertEqual(run("encode", "--bitrate", "128", "--rate", "44", "--no-tags", "-o", out,
                             tagged_wav).returncode, 0)
        self.assertEqual((out / "tagged.mp3").read_bytes(), plain.read_bytes())


class InputsWithTheirTags(Base):
    """FLAC, Ogg Vorbis, Opus, AIFF and WAV inputs: their tags, dates, track totals, replay gain and
    cover reach the MP3's ID3v2.3 tag; the MP3's tag reaches a decoded WAV whole."""

    def tagged_input(self, kind):
        wav = self.dir / "source.wav"
        if not wav.exists():
            make_wav(wav)
        cover = self.dir / "cover.png"
        if not cover.exists():
            subprocess.run(["convert", "-size", "8x8", "xc:red", cover], check=True)
        path = self.dir / ("in." + kind)
        comments = ["TITLE=T \u00e9", "ARTIST=A", "ALBUM=B", "DATE=2003-05-06", "TRACKNUMBER=4/10",
                    "GENRE=Jazz", "REPLAYGAIN_TRACK_GAIN=-6.50 dB"]
        if kind == "flac":
            subprocess.run(["flac", "-s", "--picture=3|image/png|||" + str(cover)]
                           + ["-T" + c for c in comments] + ["-o", path, wav], check=True)
        elif kind == "ogg":
            subprocess.run(["oggenc", "-Q", "-o", path] + sum((["-c", c] for c in comments), []) + [wav],
                           check=True)
        elif kind == "opus":
            subprocess.run(["opusenc", "--quiet", "--picture", cover]
                           + sum((["--comment", c] for c in comments), []) + [wav, path], check=True)
        else:  # aiff and wav: an ID3 chunk written by mutagen
            subprocess.run(["sox", wav, path], check=True) if kind == "aiff" else path.write_bytes(wav.read_bytes())
            mutagen(r"""
import sys
from mutagen import File
from mutagen.id3 import TIT2, TPE1, TALB, TDRC, TRCK, TCON, TXXX, APIC
f = File(sys.argv[1])
f.add_tags()
for frame in (TIT2(encoding=1, text="T \u00e9"), TPE1(encoding=0, text="A"), TALB(encoding=0, text="B"),
              TDRC(encoding=0, text="2003-05-06"), TRCK(encoding=0, text="4/10"), TCON(encoding=0, text="Jazz"),
              TXXX(encoding=0, desc="REPLAYGAIN_TRACK_GAIN", text="-6.50 dB"),
              APIC(encoding=0, mime="image/png", type=3, desc="", data=open(sys.argv[2], "rb").read())):
    f.tags.add(frame)
f.save(v2_version=3)
print("{}")
""", path, cover)
        return path

    def test_every_input_gives_its_tags_and_cover(self):
        for kind in ("flac", "ogg", "opus", "aiff", "wav"):
            with self.subTest(kind=kind):
                source = self.tagged_input(kind)
                r = run("encode", "--bitrate", "128", "--rate", "44", source)
                self.assertEqual(r.returncode, 0, r.stderr)
                mp3 = source.with_suffix(".mp3")
                tags = mutagen(READ_TAGS, mp3)
                self.assertEqual(tags["id3v2"]["version"], 3)
                text = tags["id3v2"]["text"]
                self.assertEqual((text["TIT2"], text["TPE1"], text["TALB"], text["TDRC"], text["TRCK"], text["TCON"],
                                  text["TXXX:REPLAYGAIN_TRACK_GAIN"]),
                                 ("T \u00e9", "A", "B", "2003-05-06", "4/10", "Jazz", "-6.50 dB"))
                picture = mutagen(r"""
import sys, json
from mutagen.id3 import ID3
print(json.dumps([len(p.data) for p in ID3(sys.argv[1]).getall("APIC")]))""", mp3)
                if kind != "ogg":  # oggenc takes no picture
                    self.assertEqual(picture, [(self.dir / "cover.png").stat().st_size])
                self.assertEqual(tags["id3v1"]["TIT2"], "T \u00e9")
                self.assertEqual(tags["id3v1"]["TRCK"], "4")

    def test_info_text_that_is_no_utf8_reads_as_windows_1252(self):
        wav = self.dir / "legacy.wav"
        make_wav(wav)
        data = bytearray(wav.read_bytes())
        text = b"Caf\xe9 \x80 \x93x\x94\x00"  # Windows-1252: e acute, euro sign, curly quotes
        field = b"INAM" + struct.pack("<I", len(text)) + text
        chunk = b"LIST" + struct.pack("<I", 4 + len(field)) + b"INFO" + field
        data += chunk
        data[4:8] = struct.pack("<I", len(data) - 8)
        wav.write_bytes(bytes(data))
        self.assertEqual(run("encode", "--bitrate", "128", "--rate", "44", wav).returncode, 0)
        tags = mutagen(READ_TAGS, wav.with_suffix(".mp3"))
        self.assertEqual(tags["id3v2"]["text"]["TIT2"], "Caf\u00e9 \u20ac \u201cx\u201d")

    def test_decoding_keeps_the_whole_tag_in_the_wav(self):
        source = self.tagged_input("flac")
        self.assertEqual(run("encode", "--bitrate", "128", "--rate", "44", source).returncode, 0)
        mp3 = source.with_suffix(".mp3")
        self.assertEqual(run("decode", mp3).returncode, 0)
        wav = mp3.with_suffix(".wav")
        got = mutagen(r"""
import sys, json
from mutagen.wave import WAVE
t = WAVE(sys.argv[1]).tags
print(json.dumps({"version": t.version[1], "text": {k: str(f) for k, f in t.items() if k != "APIC:"},
                  "cover": len(t["APIC:"].data)}))""", wav)
        self.assertEqual(got["version"], 3)
        self.assertEqual((got["text"]["TDRC"], got["text"]["TRCK"], got["text"]["TXXX:REPLAYGAIN_TRACK_GAIN"]),
                         ("2003-05-06", "4/10", "-6.50 dB"))
        self.assertEqual(got["cover"], (self.dir / "cover.png").stat().st_size)
        # The RIFF INFO list, for readers of WAV that know no ID3: the full date, the track total.
        info = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format_tags", "-of", "json",
                               wav], capture_output=True, check=True).stdout
        self.assertIn("2003-05-06", info.decode())


class TagCommand(Base):
    def test_edit_of_a_tagged_file_reaches_its_id3v2_tag(self):
        for version in (3, 4):
            with self.subTest(version=version):
                mp3 = self.encoded("v%d" % version)
                mutagen(WRITE_TAG + "\nprint('{}')", mp3, version, TITLE_60, CYRILLIC)
                before = mutagen(READ_TAGS, mp3)["id3v2"]
                r = run("tag", "--json", mp3, "--artist", "New Artist", "--year", "2024")
                self.assertEqual(r.returncode, 0, r.stderr)
                lines = [json.loads(l) for l in r.stdout.decode().splitlines()]
                self.assertEqual(lines, [
                    {"command": "tag", "file": str(mp3), "status": "tagged", "output": None, "reason": None},
                    {"command": "tag", "summary": {"done": 1, "failed": 0, "skipped": 0}}])
                after = mutagen(READ_TAGS, mp3)
                self.assertEqual(after["id3v2"]["version"], version)
                self.assertEqual(after["id3v2"]["text"]["TPE1"], "New Artist")
                self.assertEqual(after["id3v2"]["text"]["TDRC"], "2024")
                for frames in (before["frames"], after["id3v2"]["frames"]):
                    del frames["TPE1"], frames["TDRC"]
                self.assertEqual(after["id3v2"]["frames"], before["frames"])  # the long title, the cover...
                # The ID3v1 tag starts from the ID3v2 tag's fields, as it can hold them.
                v1 = after["id3v1"]
                self.assertEqual((v1["TIT2"], v1["TPE1"], v1["TALB"], v1["TRCK"]),
                                 (TITLE_60[:30], "New Artist", "Album", "4"))
                info = json.loads(run("info", "--json", mp3).stdout.splitlines()[0])
                gain = {"track_gain": -6.5, "track_peak": None, "album_gain": None, "album_peak": None}
                self.assertEqual(info["tags"]["id3v2"], {"title": TITLE_60, "artist": "New Artist",
                                                         "album": "Album", "year": 2024, "comment": "",
                                                         "genre": None, "track": 4, "replaygain": gain})

    def test_a_tag_written_by_id3v2_is_read_and_kept(self):
        mp3 = self.encoded("tool")
        subprocess.run(["id3v2", "--id3v2-only", "-t", "Tool title", "-a", "Tool artist", "-y", "1990",
                        "-T", "3", mp3], check=True, capture_output=True)
        text = run("info", mp3).stdout.decode()
        self.assertIn("ID3v2.3:", text)
        self.assertIn("Title: Tool title", text)
        self.assertEqual(run("tag", mp3, "-c", "note").returncode, 0)
        listed = subprocess.run(["id3v2", "-l", mp3], capture_output=True).stdout.decode("latin-1")
        self.assertIn("Tool title", listed)
        self.assertIn("note", listed)

    def test_many_files_dry_run_and_a_new_tag_without_genre(self):
        a, b = self.encoded("a"), self.encoded("b")
        not_mp3 = self.dir / "a.wav"
        files = [a, not_mp3, b]
        before = [f.read_bytes() for f in files]
        r = run("tag", "--dry-run", "--json", "-t", "Only title", *files)
        self.assertEqual(r.returncode, 1, r.stderr)
        lines = [json.loads(l) for l in r.stdout.decode().splitlines()]
        self.assertEqual([l.get("status") for l in lines[:3]], ["would-tag", "would-fail", "would-tag"])
        self.assertIn("MPEG", lines[1]["reason"])
        self.assertEqual(lines[3], {"command": "tag", "summary": {"done": 2, "failed": 1, "skipped": 0}})
        self.assertEqual([f.read_bytes() for f in files], before)

        r = run("tag", "-t", "Only title", *files)
        self.assertEqual(r.returncode, 1)
        self.assertIn("a.wav", r.stderr.decode())
        for mp3 in (a, b):
            tail = mp3.read_bytes()[-128:]
            self.assertEqual((tail[:3], tail[3:13], tail[127]), (b"TAG", b"Only title", 255))
            self.assertFalse(mp3.read_bytes().startswith(b"ID3"))  # no ID3v2 tag where there was none
        self.assertEqual(not_mp3.read_bytes(), before[1])


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame23(fid, data, flags=0):
    return fid + struct.pack(">IH", len(data), flags) + data


def tag23(body, flags=0, size=None):
    return b"ID3\x03\x00" + bytes([flags]) + synchsafe(len(body) if size is None else size) + body


PADDING = b"\x00" * 16
HOSTILE = {
    "size past the end": tag23(frame23(b"TIT2", b"\x00x"), size=0x0FFFFFFF),
    "frame size past the tag": tag23(b"TIT2" + struct.pack(">IH", 0x7FFFFFFF, 0) + b"\x00abc" + PADDING),
    "unsynchronised": tag23(frame23(b"TIT2", b"\x00ab\xff\x00cd") + PADDING, flags=0x80),
    "compressed": tag23(frame23(b"TIT2", struct.pack(">I", 17) + zlib.compress(b"\x00compressed title"),
                                flags=0x0080) + PADDING),
    "compressed garbage": tag23(frame23(b"TIT2", struct.pack(">I", 0xFFFFFFFF) + b"garbage!", flags=0x0080)
                                + frame23(b"TPE1", b"\x00artist") + PADDING),
    "zero-sized frame": tag23(frame23(b"TIT2", b"") + frame23(b"TPE1", b"\x00artist") + PADDING),
}


class Hostile(Base):
    """A hostile ID3v2 tag through every front: nothing crashes, an input is never changed but by a
    tag write that keeps all of it."""

    def test_every_front(self):
        audio = self.encoded("audio").read_bytes()
        for name, tag in HOSTILE.items():
            with self.subTest(tag=name):
                mp3 = self.dir / "hostile.mp3"
                mp3.write_bytes(tag + audio)
                for args in (["info", mp3], ["info", "--json", mp3], ["decode", mp3]):
                    r = run(*args)
                    self.assertIn(r.returncode, (0, 1), r.stderr)
                    self.assertEqual(mp3.read_bytes(), tag + audio)
                # As the "id3 " chunk of a WAV to encode.
                wav = self.dir / "hostile_in.wav"
                make_wav(wav)
                riff = wav.read_bytes()
                chunk = b"id3 " + struct.pack("<I", len(tag)) + tag + b"\x00" * (len(tag) % 2)
                wav.write_bytes(b"RIFF" + struct.pack("<I", len(riff) - 8 + len(chunk)) + riff[8:] + chunk)
                r = run("encode", wav)
                self.assertIn(r.returncode, (0, 1), r.stderr)

                r = run("tag", mp3, "--artist", "New")
                self.assertIn(r.returncode, (0, 1), r.stderr)
                if r.returncode == 1:
                    self.assertEqual(mp3.read_bytes(), tag + audio)
                else:  # what the tag held is still there
                    before = self.dir / "before.mp3"
                    before.write_bytes(tag + audio)
                    info = json.loads(run("info", "--json", mp3).stdout.splitlines()[0])["tags"]["id3v2"]
                    was = json.loads(run("info", "--json", before).stdout.splitlines()[0])["tags"]["id3v2"]
                    self.assertEqual(info["artist"], "New")
                    self.assertEqual(info["title"], was["title"])
                    self.assertEqual(mp3.read_bytes()[-len(audio) - 128:-128], audio)


if __name__ == "__main__":
    unittest.main(verbosity=2)
