#!/usr/bin/python3
"""tunefold-cli from the outside: inputs, bad input, stops, tags; run without any display."""
import csv
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

CLI = os.environ["TUNEFOLD_CLI"]
PROGRAM = os.environ.get("TUNEFOLD_PROGRAM", "")
TESTDATA = Path(os.environ.get("TUNEFOLD_TESTDATA", "/nonexistent"))


def env_without_display(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def run(*args, stdin=None, cwd=None, env=None):
    return subprocess.run([CLI, *map(str, args)], input=stdin, capture_output=True, cwd=cwd,
                          env=env or env_without_display(), timeout=120)


def make_wav(path, seconds=1.0, channels=2, rate=44100):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=%s" % seconds, "-ac", str(channels), "-ar", str(rate),
                    str(path)], check=True)


def listing(folder):
    return sorted(str(p.relative_to(folder)) for p in Path(folder).rglob("*"))


class Inputs(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        make_wav(self.dir / "seed.wav")

    def tearDown(self):
        self.tmp.cleanup()

    def copy(self, name):
        path = self.dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes((self.dir / "seed.wav").read_bytes())
        return path

    def test_folder_and_recursive(self):
        music = self.dir / "music"
        self.copy("music/a.wav"), self.copy("music/B.WAV"), self.copy("music/sub/c.wav")
        (music / "notes.txt").write_text("x")
        r = run("encode", "-j", "2", music)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((music / "a.mp3").exists() and (music / "B.mp3").exists())
        self.assertFalse((music / "sub" / "c.mp3").exists())
        self.assertEqual(len(r.stdout.decode().splitlines()), 2)
        r = run("encode", "--recursive", "--no-clobber", music)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((music / "sub" / "c.mp3").exists())
        self.assertIn("skipped %s: the output exists" % (music / "a.wav"), r.stdout.decode())

    def test_projects_with_extinf_and_relative_paths(self):
        self.copy("list/rel one.wav"), self.copy("abs.wav")
        (self.dir / "list" / "p.m3u").write_text(
            "#EXTM3U\n#EXTINF:1,Some - Thing\nrel one.wav\n%s\nmissing.wav\nsong.mp3\n" % (self.dir / "abs.wav"))
        r = run("encode", "--json", self.dir / "list" / "p.m3u")
        out = r.stdout.decode()
        self.assertEqual(r.returncode, 1, r.stderr)  # one entry is missing
        self.assertTrue((self.dir / "list" / "rel one.mp3").exists())
        self.assertTrue((self.dir / "abs.mp3").exists())
        self.assertIn('"reason":"no such file"', out)
        self.assertIn('"reason":"a .mp3 file is not converted here"', out)
        self.assertNotIn("EXTINF", out)
        self.assertIn('"summary"', out.splitlines()[-1])
        # A .klt lists its entries line for line.
        (self.dir / "p.klt").write_text("%s\r\n" % (self.dir / "abs.wav"))
        r = run("decode", "-q", self.dir / "p.klt")  # the .wav entry is the decode's skipped type
        self.assertEqual((r.returncode, r.stdout), (0, b""), r.stderr)

    def test_utf8_playlists_and_addresses(self):
        self.copy("list/Bj\u00f6rk.wav"), self.copy("abs.wav")
        (self.dir / "list" / "p.m3u8").write_bytes(
            "#EXTM3U\n#EXTINF:1,Bj\u00f6rk\nBj\u00f6rk.wav\nhttp://example.com/live.wav\nrtsp://cam/x.wav\n"
            "file://{0}/abs.wav\n".format(self.dir).encode())
        r = run("encode", "--json", self.dir / "list" / "p.m3u8")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((self.dir / "list" / "Bj\u00f6rk.mp3").exists())
        self.assertTrue((self.dir / "abs.mp3").exists())
        # An address is left out with its name, never taken for a path below the playlist.
        for address in ("http://example.com/live.wav", "rtsp://cam/x.wav"):
            self.assertIn("tunefold-cli encode: %s: an address, not a local file" % address, r.stderr.decode())
        self.assertNotIn("http:/example", r.stdout.decode() + r.stderr.decode())

    def test_stdin_nul_separated_names(self):
        names = ["with blank.wav", "quote's \"x\".wav", "new\nline.wav", "b\xe4d.wav"]
        for n in names:
            self.copy(n)
        data = b"\0".join(bytes(self.dir / n) for n in names) + b"\0"
        r = run("decode", "-0", "--files-from", "-", stdin=data)  # wrong type for decode: all skipped
        self.assertEqual(r.returncode, 0, r.stderr)
        r = run("encode", "-0", "--json", "--files-from", "-", stdin=data)
        self.assertEqual(r.returncode, 0, r.stderr + r.stdout)
        for n in names:
            self.assertTrue((self.dir / (n[:-4] + ".mp3")).exists(), n)
        r = run("encode", "--files-from", "-", stdin=bytes(self.dir / "with blank.wav") + b"\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "encoded %s -> %s\n" % (self.dir / "with blank.wav",
                                                                   self.dir / "with blank.mp3"))


class BadInput(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        make_wav(self.dir / "good.wav")

    def tearDown(self):
        self.tmp.cleanup()

    def test_bad_files_fail_alone_and_leave_nothing(self):
        (self.dir / "text.wav").write_text("not audio at all")
        (self.dir / "empty.wav").write_bytes(b"")
        data = (self.dir / "good.wav").read_bytes()
        (self.dir / "cut.wav").write_bytes(data[:30])
        (self.dir / "locked.wav").write_bytes(data)
        os.chmod(self.dir / "locked.wav", 0)
        (self.dir / "fake.mp3").write_bytes(b"\0" * 5000)
        before = set(listing(self.dir))
        r = run("encode", *(self.dir / n for n in ("text.wav", "empty.wav", "cut.wav", "locked.wav",
                                                     "gone.wav", "good.wav")))
        self.assertEqual(r.returncode, 1)
        out = r.stdout.decode()
        for n in ("text.wav", "empty.wav", "cut.wav"):
            self.assertIn("failed %s: " % (self.dir / n), out)
        self.assertIn("failed %s: no such file" % (self.dir / "gone.wav"), out)
        self.assertIn("encoded %s" % (self.dir / "good.wav"), out)
        made = set(listing(self.dir)) - before
        if os.geteuid() != 0:
            self.assertIn("failed %s" % (self.dir / "locked.wav"), out)
            self.assertEqual(made, {"good.mp3"})
        r = run("decode", self.dir / "fake.mp3")
        self.assertEqual(r.returncode, 1)
        self.assertIn("holds no MPEG audio", r.stdout.decode())
        self.assertFalse((self.dir / "fake.wav").exists())

    def test_unwritable_folder(self):
        if os.geteuid() == 0:
            self.skipTest("root writes into any folder")
        out = self.dir / "ro"
        out.mkdir()
        os.chmod(out, 0o555)
        r = run("encode", "-o", out, self.dir / "good.wav")
        self.assertEqual(r.returncode, 1)
        self.assertIn("the folder cannot be written", r.stdout.decode())

    def test_output_equal_to_an_input_is_refused_before_start(self):
        make_wav(self.dir / "x.wav")
        os.symlink(self.dir / "x.wav", self.dir / "y.mp3")
        make_wav(self.dir / "y.wav")
        r = run("encode", self.dir / "good.wav", self.dir / "y.wav", self.dir / "x.wav")
        # y.wav gives y.mp3, a link to the input x.wav
        self.assertEqual(r.returncode, 2)
        self.assertIn("refused", r.stderr.decode())
        self.assertEqual(r.stdout, b"")
        self.assertFalse((self.dir / "good.mp3").exists())

    def test_bad_options(self):
        cases = [
            (["encode", "--bitrate", "100", "a.wav"], "valid values: 8 16 24 32 40 48 56 64 80 96 112 128 144 160 192 224 256 320"),
            (["encode", "--rate", "48", "a.wav"], "valid values: 22 44"),
            (["encode", "--jobs", "0", "a.wav"], "--jobs"),
            (["encode", "--output-dir", "good.wav", "a.wav"], "is not a folder"),
            (["encode", "--frobnicate", "a.wav"], "frobnicate"),
            (["decode", "--bitrate", "128", "a.mp3"], "bitrate"),
            (["encode"], "no INPUT"),
            (["frob"], "unknown command"),
            (["--frob"], "unknown option"),
            ([], "no command"),
            (["tag", "a.mp3"], "nothing to write"),
            (["info"], "no FILE"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 2)
                self.assertIn(words, r.stderr.decode())
                self.assertIn("--help", r.stderr.decode())
                self.assertEqual(len(r.stderr.decode().splitlines()), 1)


class Stop(unittest.TestCase):
    def test_sigint_and_sigterm_leave_only_complete_outputs(self):
        for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143)):
            with self.subTest(signal=sig), tempfile.TemporaryDirectory() as tmp:
                d = Path(tmp)
                make_wav(d / "0.wav", seconds=60)
                for i in range(1, 40):
                    os.link(d / "0.wav", d / ("%d.wav" % i))
                before = set(listing(d))
                p = subprocess.Popen([CLI, "encode", "-j", "2", d], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env_without_display())
                # The stop comes in the middle of the batch: once the first output is there,
                # while most files are still to do.
                deadline = time.monotonic() + 60
                while not any(n.endswith(".mp3") and not n.startswith(".") for n in os.listdir(d)) and time.monotonic() < deadline:
                    time.sleep(0.01)
                p.send_signal(sig)
                out, err = p.communicate(timeout=60)
                self.assertEqual(p.returncode, code, err)
                self.assertIn(b"stopped", err)
                made = set(listing(d)) - before
                done = [l.split(" -> ")[1] for l in out.decode().splitlines() if l.startswith("encoded")]
                self.assertEqual(sorted(made), sorted(Path(o).name for o in done))
                for o in done:  # complete: decodable to the input's length
                    self.assertGreater(Path(o).stat().st_size, 900000)


def expected_rows():
    with open(TESTDATA / "id3v1-suite" / "expected.tsv", encoding="utf-8") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


class Tags(unittest.TestCase):
    def test_info_against_the_suite(self):
        if not (TESTDATA / "id3v1-suite" / "expected.tsv").exists():
            self.skipTest("SKIP: %s/id3v1-suite is absent" % TESTDATA)
        import json
        rows = expected_rows()
        files = [TESTDATA / r["file"] for r in rows]
        r = run("info", "--json", *files)
        # Case 3's 128 bytes without a tag follow the audio: no MPEG frame is found, as in the editor.
        self.assertEqual(r.returncode, 1, r.stderr)
        got = [json.loads(l) for l in r.stdout.decode().splitlines()]
        self.assertEqual(len(got), len(rows) + 1)  # and the summary
        # The program's own spelling of these table entries differs from the suite's.
        own_spelling = {27, 40, 59, 62, 67, 81, 84, 89, 90}
        for row, info in zip(rows, got):
            with self.subTest(file=row["file"]):
                if info["status"] == "failed":
                    self.assertNotEqual(row["header"], "TAG")
                    self.assertIn("holds no MPEG audio", info["reason"])
                    continue
                mpeg = info["mpeg"]
                self.assertEqual((mpeg["layer"], mpeg["sample_rate"], mpeg["bitrate"]), (3, 32000, 64000))
                self.assertEqual((mpeg["original"], mpeg["copyright"], mpeg["error_protection"]),
                                 (True, False, False))
                tag = info["tags"]["id3v1"]
                if row["header"] != "TAG":
                    self.assertIsNone(tag)
                    continue
                raw = bytes.fromhex(row["tag_hex"])
                if any(0x80 <= b <= 0x9F for b in raw[3:125]):
                    continue  # Windows-1252 reads these bytes otherwise than ISO-8859-1
                for field in ("title", "artist", "album", "comment"):
                    self.assertEqual(tag[field], row[field].rstrip(" "), field)
                genre = int(row["genre"])
                if genre == 255:
                    self.assertIsNone(tag["genre"])  # no genre chosen
                elif genre > 100:
                    self.assertEqual(tag["genre"], str(genre))
                elif genre not in own_spelling:
                    self.assertEqual(tag["genre"], row["genre_name"])
                self.assertEqual(tag["track"], int(row["track"]) if row["track"] not in ("", "0") else None)
                year = row["year"]
                self.assertEqual(tag["year"], int(year) if year.isdigit() and len(year) <= 4 and int(year) else None)

    def test_tag_writes_read_back_by_other_tools(self):
        with tempfile.TemporaryDirectory() as tmp:
            d = Path(tmp)
            make_wav(d / "t.wav")
            self.assertEqual(run("encode", d / "t.wav").returncode, 0)
            mp3 = d / "t.mp3"
            r = run("tag", mp3, "--artist", "Bj\u00f6rk \u20ac", "--title", "T\u00eetle", "--album", "Al",
                    "--comment", "c" * 28, "--year", "1999", "--genre", "hip-hop", "--track", "7")
            self.assertEqual(r.returncode, 0, r.stderr)
            size = mp3.stat().st_size
            probe = ("import sys, mutagen.id3 as m\n"
                     "t = m.ID3(sys.argv[1])\n"
                     "print('|'.join(str(t[k]) for k in ('TPE1','TIT2','TALB','TDRC','TRCK','TCON')))")
            got = subprocess.run(["/usr/bin/python3", "-c", probe, str(mp3)], capture_output=True, text=True)
            # mutagen reads ID3v1 texts as ISO-8859-1: the euro sign's byte 0x80 comes back as U+0080.
            self.assertEqual(got.stdout.strip(), "Bj\u00f6rk \x80|T\u00eetle|Al|1999|7|Hip-Hop", got.stderr)
            listed = subprocess.run(["id3v2", "-l", str(mp3)], capture_output=True).stdout
            self.assertIn(b"Bj\xf6rk \x80", listed)
            self.assertIn(b"1999", listed)
            # Values the tag cannot hold are refused; the file stays byte for byte.
            before = mp3.read_bytes()
            for args in (["--title", "x" * 31], ["--artist", "\u65e5\u672c"], ["--genre", "Polka Rap"],
                         ["--genre", "101"], ["--year", "12345"], ["--year", "19a9"], ["--track", "256"],
                         ["--comment", "c" * 29]):
                with self.subTest(args=args):
                    r = run("tag", mp3, *args)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertIn("refused", r.stderr.decode())
                    self.assertEqual(mp3.read_bytes(), before)
            self.assertEqual(run("tag", mp3, "--comment", "c" * 30, "--track", "0").returncode, 0)
            self.assertEqual(run("tag", mp3, "--remove").returncode, 0)
            self.assertEqual(mp3.stat().st_size, size - 128)
            self.assertEqual(run("tag", d / "t.wav", "--title", "x").returncode, 1)


class Program(unittest.TestCase):
    def test_help_and_version_without_display(self):
        tools = [CLI] + ([PROGRAM] if PROGRAM else [])
        for tool in tools:
            with self.subTest(tool=tool):
                r = subprocess.run([tool, "--version"], capture_output=True, env=env_without_display(), timeout=30)
                self.assertEqual((r.returncode, r.stdout), (0, b"Kaltun Tunefold 1.6\n"))
                r = subprocess.run([tool, "--help"], capture_output=True, env=env_without_display(), timeout=30)
                self.assertEqual(r.returncode, 0)
                self.assertIn(b"Usage:", r.stdout)
        if PROGRAM:
            r = subprocess.run([PROGRAM, "--bogus"], capture_output=True, env=env_without_display(), timeout=30)
            self.assertEqual(r.returncode, 2)
            self.assertIn(b"--bogus", r.stderr)
            r = subprocess.run([PROGRAM], capture_output=True, timeout=30,
                               env=env_without_display(XDG_RUNTIME_DIR=tempfile.gettempdir()))
            self.assertEqual(r.returncode, 1)
            self.assertEqual(r.stderr.decode().count("\n"), 1, r.stderr)
            self.assertIn("no display found", r.stderr.decode())


if __name__ == "__main__":
    unittest.main(verbosity=2)
