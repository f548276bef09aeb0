#!/usr/bin/python3
"""tunefold-cli's facts and encodings from the outside: info's stream facts and tags, the
encoding modes, the decoded WAV's header and the output names; run without any display."""
import csv
import json
import os
import re
import subprocess
import tempfile
import unittest
import wave
from pathlib import Path

CLI = os.path.abspath(os.environ["TUNEFOLD_CLI"])
TESTDATA = Path(os.environ.get("TUNEFOLD_TESTDATA", "/nonexistent"))


def run(*args, cwd=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = cwd or tempfile.gettempdir()  # the program's stored settings stay out
    return subprocess.run([CLI, *map(str, args)], capture_output=True, cwd=cwd, env=env, timeout=120)


def make_wav(path, seconds=1.0, channels=2, rate=44100):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=%s" % seconds, "-ac", str(channels), "-ar", str(rate),
                    "-c:a", "pcm_s16le", str(path)], check=True)


def wav_frames(path):
    with wave.open(str(path)) as w:
        return w.getnframes(), w.getframerate(), w.getnchannels()


def mpg123_frames(mp3, into):
    subprocess.run(["mpg123", "-q", "-w", str(into), str(mp3)], check=True)
    return wav_frames(into)


def decoded_frames(row):
    """The frames that decode, as mpg123 counts them (its figure in the test data's table): the
    audio frames less any it does not decode (l2-nonstandard-free_format.bit: its last)."""
    return int(re.search(r"frames=(\d+)", row["mpg123"]).group(1))


def info_json(*files):
    r = run("info", "--json", *files)
    lines = [json.loads(line) for line in r.stdout.decode().splitlines()]
    return r, lines


def id3v1(title=b"", genre=255, track=0, year=b""):
    return (b"TAG" + title.ljust(30, b"\0") + b"\0" * 60 + year.ljust(4, b"\0") + b"\0" * 28 +
            bytes([0, track, genre]))


class Facts(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def encode(self, name, *options, seconds=1.0, channels=2, rate=44100):
        wav = self.dir / (name + ".wav")
        make_wav(wav, seconds, channels, rate)
        r = run("encode", *options, wav, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.dir / (name + ".mp3")

    def test_info_gives_the_audio_frames_bitrate_and_the_length(self):
        # (options, channels, input rate, bitrate or None for VBR, vbr, output rate)
        cases = [
            (("-b", "32"), 1, 44100, 32000, False, 44100),    # its Info frame is a 64k frame
            (("-b", "40"), 1, 44100, 40000, False, 44100),
            (("-b", "48"), 1, 44100, 48000, False, 44100),    # was shown as 56000
            (("-b", "32"), 2, 44100, 32000, False, 44100),
            (("-b", "320"), 2, 44100, 320000, False, 44100),
            (("-b", "8", "-r", "22"), 1, 44100, 8000, False, 22050),
            (("-V", "5"), 2, 44100, None, True, 44100),
            (("--abr", "96"), 2, 44100, None, True, 44100),
            (("-b", "192", "-r", "keep"), 2, 48000, 192000, False, 48000),
            (("-V", "2", "--rate", "keep"), 1, 32000, None, True, 32000),
        ]
        for i, (options, channels, rate, bitrate, vbr, out_rate) in enumerate(cases):
            with self.subTest(options=options, channels=channels):
                mp3 = self.encode("f%d" % i, *options, channels=channels, rate=rate)
                r, got = info_json(mp3)
                self.assertEqual(r.returncode, 0, r.stderr)
                mpeg = got[0]["mpeg"]
                self.assertEqual((mpeg["vbr"], mpeg["sample_rate"], mpeg["channels"]), (vbr, out_rate, channels))
                self.assertEqual(mpeg["mode"], "mono" if channels == 1 else "joint stereo")
                self.assertEqual((mpeg["version"], mpeg["layer"]), ("1" if out_rate >= 32000 else "2", 3))
                self.assertEqual(mpeg["length_frame"], "Xing" if vbr else "Info")
                frames, decoded_rate, _ = mpg123_frames(mp3, self.dir / "back.wav")
                # The length without the encoder delay and padding, as a gapless decoder gives it.
                self.assertEqual(mpeg["samples"], frames)
                self.assertEqual(frames, out_rate)
                self.assertAlmostEqual(mpeg["duration"], 1.0, places=3)
                self.assertEqual(mpeg["encoder_delay"], 576)
                self.assertGreater(mpeg["encoder_padding"], 0)
                if bitrate:
                    self.assertEqual(mpeg["bitrate"], bitrate)
                else:  # the average of the audio frames: the bytes after the Xing frame over their length
                    head = mp3.read_bytes()[:4]
                    xing_bytes = 144 * 128000 // out_rate + ((head[2] >> 1) & 1)  # a 128 kbit/s frame
                    self.assertEqual(head[2] >> 4, 9)
                    average = (mp3.stat().st_size - xing_bytes) * 8 / (mpeg["frames"] * 1152 / out_rate)
                    self.assertLess(abs(mpeg["bitrate"] - average), 1)
                    self.assertNotEqual(mpeg["bitrate"], 128000)
                    if options[0] == "--abr":  # near its average; a short tone takes less
                        self.assertTrue(96000 / 2 < mpeg["bitrate"] < 96000 * 1.2, mpeg["bitrate"])

    def test_info_text_form(self):
        mp3 = self.encode("t", "-b", "32", channels=1)
        with open(mp3, "ab") as f:
            f.write(id3v1(b"Only title"))  # genre 255: none chosen
        r = run("info", mp3)
        self.assertEqual(r.returncode, 0, r.stderr)
        text = r.stdout.decode()
        for line in ("  Duration: 0:01.000 (44100 samples)", "  Bitrate: 32 kbit/s",
                     "  MPEG: version 1, layer III, 44100 Hz", "  Channels: 1 (mono)",
                     "  Encoder delay: 576 samples, padding: ", "  ID3v1 tag:", "    Title: Only title",
                     "    Genre: none", "    Year: none"):
            self.assertIn(line, text)
        self.assertNotIn("Alternative", text)
        vbr = self.encode("v", "-V", "4")
        self.assertRegex(run("info", vbr).stdout.decode(), r"  Bitrate: \d+ kbit/s \(VBR, average\)\n")
        self.assertIn("  ID3v1 tag: none", run("info", vbr).stdout.decode())

    def test_info_text_of_long_files_and_empty_id3v2_fields(self):
        # (seconds, the duration shown)
        for seconds, shown in ((3722.335, "1:02:02.335"), (59.5, "0:59.500")):
            with self.subTest(seconds=seconds):
                mp3 = self.dir / "long.mp3"
                subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono",
                                "-t", str(seconds), "-c:a", "libmp3lame", "-b:a", "8k", "-id3v2_version", "3",
                                "-metadata", "title=Only a title", str(mp3)], check=True)
                text = run("info", mp3).stdout.decode()
                self.assertIn("  Duration: %s (" % shown, text)
        # The ID3v2 fields the tag leaves empty read as the ID3v1 lines read them.
        self.assertIn("  ID3v2.3:\n    Title: Only a title\n", text)
        for line in ("    Year: none\n", "    Track: none\n", "    Genre: none\n"):
            self.assertEqual(text.count(line), 1, text)

    def test_info_json_schema_and_genres(self):
        mp3 = self.encode("g", "-b", "64")
        rock = self.dir / "rock.mp3"
        rock.write_bytes(mp3.read_bytes() + id3v1(b"Song", genre=17, track=3, year=b"1999"))
        none = self.dir / "none.mp3"
        none.write_bytes(mp3.read_bytes() + id3v1(b"Song"))
        odd = self.dir / "odd.mp3"
        odd.write_bytes(mp3.read_bytes() + id3v1(genre=147))
        bad = self.dir / "bad.mp3"
        bad.write_bytes(b"not audio at all" * 100)
        r, got = info_json(mp3, rock, none, odd, bad)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(len(got), 6)
        for obj in got[:5]:
            self.assertEqual(set(obj), {"command", "file", "status", "output", "reason", "mpeg", "tags"})
            self.assertEqual((obj["command"], obj["output"]), ("info", None))
        self.assertEqual([o["status"] for o in got[:5]], ["shown"] * 4 + ["failed"])
        self.assertEqual(got[0]["file"], str(mp3))
        self.assertEqual(got[0]["tags"], {"id3v1": None, "id3v2": None})
        self.assertEqual(got[1]["tags"]["id3v1"], {"title": "Song", "artist": "", "album": "", "year": 1999,
                                                   "comment": "", "genre": "Rock", "track": 3})
        self.assertIsNone(got[2]["tags"]["id3v1"]["genre"])
        self.assertIsNone(got[2]["tags"]["id3v1"]["year"])
        self.assertEqual(got[3]["tags"]["id3v1"]["genre"], "147")
        self.assertIsNone(got[4]["mpeg"])
        self.assertIn("holds no MPEG audio", got[4]["reason"])
        self.assertIsNone(got[0]["reason"])
        self.assertEqual(got[5], {"command": "info", "summary": {"done": 4, "failed": 1, "skipped": 0}})
        # The file it could not read is named on standard error too, and only that one.
        self.assertEqual(r.stderr.count(b"\n"), 1)
        self.assertIn(b"bad.mp3", r.stderr)

    def test_info_on_the_shared_files(self):
        table = TESTDATA / "mpeg" / "expected.tsv"
        if not table.exists():
            self.skipTest("SKIP: %s is absent" % table)
        with open(table, encoding="utf-8") as f:
            rows = {r["file"]: r for r in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)}
        # Free format: the rate of the frame length (header included, without padding), 144
        # bytes a frame for each bit/s per sample/s at MPEG-1 layers II and III: 864 bytes at
        # 32 kHz and 391 at 44.1 kHz, the distance between their first two headers.
        for name, frame, rate in (("mpeg/minimp3/l2-nonstandard-free_format.bit", 864, 32000),
                                  ("mpeg/minimp3/l3-he_free.bit", 391, 44100)):
            with self.subTest(file=name):
                mpeg = info_json(TESTDATA / name)[1][0]["mpeg"]
                self.assertTrue(mpeg["free_format"])
                self.assertEqual(mpeg["frames"], decoded_frames(rows[name]))
                self.assertEqual(mpeg["bitrate"], round(frame * rate / 144))
                self.assertIn("kbit/s (free format)", run("info", TESTDATA / name).stdout.decode())
        # A VBR file: the average of its audio frames, not its Xing frame's 128.
        mpeg = info_json(TESTDATA / "mpeg/taglib/lame_vbr.mp3")[1][0]["mpeg"]
        self.assertTrue(mpeg["vbr"])
        self.assertNotEqual(mpeg["bitrate"], 128000)
        self.assertEqual(mpeg["mode"], rows["mpeg/taglib/lame_vbr.mp3"]["channel_mode"])
        # The frame counts of the suite (its length frame left out), as they decode, and the modes.
        for name in ("mpeg/tinytag/mpeg1_44_1khz_cbr.mp3", "mpeg/mutagen/silence-44-s-mpeg2.mp3",
                     "mpeg/minimp3/l1-fl5.bit", "mpeg/tinytag/mpeg2_24khz.mp2"):
            with self.subTest(file=name):
                mpeg = info_json(TESTDATA / name)[1][0]["mpeg"]
                row = rows[name]
                self.assertEqual(mpeg["frames"], decoded_frames(row))
                self.assertEqual(mpeg["mode"], row["channel_mode"].replace("_", " "))
                self.assertEqual(mpeg["version"], row["mpeg_version"])
                self.assertEqual(mpeg["layer"], int(row["layer"]))


class Encodings(unittest.TestCase):
    def test_bad_encoding_options_are_usage_errors(self):
        with tempfile.TemporaryDirectory() as tmp:
            wav = Path(tmp) / "a.wav"
            make_wav(wav, 0.2)
            for args, words in ((["-b", "320", "-r", "22"], "not possible at --rate 22"),
                                (["-b", "144", "-r", "44"], "not possible at --rate 44"),
                                (["-b", "330"], "invalid --bitrate"), (["-b", "128k"], "invalid --bitrate"),
                                (["-V", "10"], "invalid --vbr-quality"), (["-V", "-1"], "invalid --vbr-quality"),
                                (["--abr", "400"], "invalid --abr"), (["--abr", "8", "-r", "44"], "invalid --abr"),
                                (["-b", "128", "-V", "2"], "exclude each other"),
                                (["-V", "2", "--abr", "128"], "exclude each other"),
                                (["-r", "48"], "invalid --rate"),
                                # What the encoder's table has at the output rate, 44 kHz by default.
                                (["--abr", "8"], "invalid --abr '8' at 44 kHz (the rate without --rate); "
                                                 "give an average in kbit/s from 32 to 320"),
                                (["--abr", "31"], "from 32 to 320"),
                                (["--abr", "161", "-r", "22"], "at --rate 22; give an average in kbit/s from 8 to 160"),
                                (["-b", "8"], "--bitrate 8 is not possible at 44 kHz")):
                with self.subTest(args=args):
                    r = run("encode", *args, wav, cwd=tmp)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertIn(words, r.stderr.decode())
                    self.assertFalse((Path(tmp) / "a.mp3").exists())
            # At the input's own rate the encoder finds out: 320 kbit/s has no MPEG-2 stream.
            low = Path(tmp) / "low.wav"
            make_wav(low, 0.2, rate=22050)
            for args, words in ((["-b", "320"], "MP3 at 22050 Hz has no bitrate of 320 kbit/s"),
                                (["--abr", "200"], "MP3 at 22050 Hz has no average bitrate of 200 kbit/s; "
                                                   "it takes 8 to 160 kbit/s there")):
                with self.subTest(args=args):
                    r = run("encode", *args, "-r", "keep", low, cwd=tmp)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(words, r.stderr.decode())
                    self.assertFalse((Path(tmp) / "low.mp3").exists())

    def test_help_names_the_new_options(self):
        text = run("encode", "--help").stdout.decode()
        for word in ("--vbr-quality", "--abr", "keep", "320"):
            self.assertIn(word, text)


class Decoding(unittest.TestCase):
    def test_decoded_wav_has_the_canonical_header(self):
        with tempfile.TemporaryDirectory() as tmp:
            d = Path(tmp)
            for channels in (1, 2):
                with self.subTest(channels=channels):
                    wav = d / ("in%d.wav" % channels)
                    make_wav(wav, 0.5, channels)
                    self.assertEqual(run("encode", wav, cwd=tmp).returncode, 0)
                    mp3 = wav.with_suffix(".mp3")
                    wav.unlink()
                    r = run("decode", mp3, cwd=tmp)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    theirs = d / "theirs.wav"
                    subprocess.run(["mpg123", "-q", "-w", str(theirs), str(mp3)], check=True)
                    # Byte for byte what the mpg123 tool writes: 44 bytes of header, then the PCM.
                    self.assertEqual(wav.read_bytes(), theirs.read_bytes())
                    self.assertEqual(wav.read_bytes()[12:20], b"fmt \x10\0\0\0")
                    self.assertEqual(wav_frames(wav), (22050, 44100, channels))


class Names(unittest.TestCase):
    def test_the_extension_is_replaced_whatever_its_length(self):
        with tempfile.TemporaryDirectory() as tmp:
            d = Path(tmp)
            make_wav(d / "seed.wav", 0.2)
            for name in ("x.wave", "noext", "a.w", "take.WAV"):
                (d / name).write_bytes((d / "seed.wav").read_bytes())
            (d / "n.mp3").write_bytes(b"unrelated")
            r = run("encode", d / "x.wave", d / "noext", d / "a.w", d / "take.WAV", cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            for out in ("x.mp3", "noext.mp3", "a.mp3", "take.mp3"):
                self.assertTrue((d / out).exists(), out)
            self.assertFalse((d / "x..mp3").exists())
            self.assertEqual((d / "n.mp3").read_bytes(), b"unrelated")
            (d / "x.mp3").rename(d / "song.mpeg")
            (d / "noext.mp3").rename(d / "bare")
            r = run("decode", d / "song.mpeg", d / "bare", d / "take.mp3", cwd=tmp)
            self.assertEqual(r.returncode, 0, r.stderr)
            for out in ("song.wav", "bare.wav", "take.wav"):
                self.assertTrue((d / out).exists(), out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
