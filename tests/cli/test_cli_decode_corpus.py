#!/usr/bin/python3
"""decode against mpg123 -w, sample for sample: over the MPEG files of other libraries' tests
(../shared/testdata/mpeg, the ISO conformance streams among them) and over streams broken here
(a Xing frame count of 0 or beyond the file, damaged stretches, a cut-off rip, a change of
sample rate, free format); info's sample count against decode's on each; and encoding inputs
whose header does not tell their length (a FLAC stream written through a pipe, a short Opus
file). Run without any display."""
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import wave
from pathlib import Path

CLI = os.path.abspath(os.environ["TUNEFOLD_CLI"])
TESTDATA = Path(os.environ.get("TUNEFOLD_TESTDATA", "/nonexistent"))

# Files of the shared test data where decode may write other samples than mpg123 -w, with the
# reason: where mpg123's WAV file loses audio, decode keeps it.
MAY_DIFFER = {
    # 18 good frames, then junk in which a false 11025 Hz header is found: mpg123 starts its file
    # afresh there and keeps only 384 samples of that noise; decode keeps the good frames and
    # converts the rest to their rate.
    "taglib/garbage.mp3": "a change of format: converted, not started afresh",
}


def run(*args, cwd=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = cwd or tempfile.gettempdir()  # the program's stored settings stay out
    return subprocess.run([CLI, *map(str, args)], capture_output=True, cwd=cwd, env=env, timeout=120)


def tool(*args, **kwargs):
    return subprocess.run(list(map(str, args)), capture_output=True, check=True, timeout=120, **kwargs)


def pcm(path):
    """(sample frames, rate, channels, data) of a WAV file."""
    with wave.open(str(path)) as w:
        return w.getnframes(), w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())


def mpg123_pcm(mp3, into):
    """What mpg123 -w writes; None where it writes no file (it finds no frame it can decode)."""
    if into.exists():
        into.unlink()
    subprocess.run(["mpg123", "-q", "-w", str(into), str(mp3)], capture_output=True, timeout=120)
    return pcm(into) if into.exists() else None


def decode(mp3, folder):
    """decode's JSON record and what it wrote (None where it wrote nothing)."""
    r = run("decode", "--json", "--no-tags", "-o", folder, mp3)
    record = json.loads(r.stdout.decode().splitlines()[0])
    written = pcm(record["output"]) if record["status"] == "decoded" else None
    return record, written


def info_samples(mp3):
    """info's sample count; None where info finds no MPEG audio."""
    r = run("info", "--json", mp3)
    mpeg = json.loads(r.stdout.decode().splitlines()[0])["mpeg"]
    return mpeg["samples"] if mpeg else None


def make_wav(path, seconds, rate=44100, channels=2):
    tool("ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=%s" % seconds,
         "-ac", channels, "-ar", rate, "-c:a", "pcm_s16le", path)


class SharedFiles(unittest.TestCase):
    def test_decode_writes_what_mpg123_writes_and_info_counts_the_same(self):
        root = TESTDATA / "mpeg"
        if not root.is_dir():
            self.skipTest("SKIP: %s is absent" % root)
        files = sorted(p for p in root.rglob("*") if p.suffix in (".mp3", ".mp1", ".mp2", ".bit"))
        self.assertGreater(len(files), 80)
        same, refused, differ = [], [], []
        with tempfile.TemporaryDirectory() as tmp:
            out = Path(tmp)
            for mp3 in files:
                name = str(mp3.relative_to(root))
                with self.subTest(file=name):
                    theirs = mpg123_pcm(mp3, out / "mpg123.wav")
                    record, ours = decode(mp3, out)
                    samples = info_samples(mp3)
                    if theirs is None:
                        # No frame that mpg123 decodes (no audio, a lone frame): refused.
                        self.assertEqual(record["status"], "failed", record)
                        self.assertIn(samples, (None, 0))
                        refused.append(name)
                        continue
                    self.assertEqual(record["status"], "decoded", record)
                    self.assertEqual(samples, ours[0], "info and decode count other samples")
                    if ours == theirs:
                        same.append(name)
                        continue
                    differ.append(name)
                    if name not in MAY_DIFFER:
                        self.fail("%s: decode wrote %d samples at %d Hz, mpg123 %d at %d Hz" %
                                  (name, ours[0], ours[1], theirs[0], theirs[1]))
        print("decode against mpg123 -w on %d shared files: %d the same, %d refused by both, %d differ %s" %
              (len(files), len(same), len(refused), len(differ), differ))


class BrokenStreams(unittest.TestCase):
    """Streams broken here, each against mpg123 -w, with what decode's record says it met."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        d = cls.dir = Path(cls.tmp.name)
        make_wav(d / "tone.wav", 3)
        make_wav(d / "tone48.wav", 1, rate=48000)
        tool("lame", "--quiet", "-V", "4", d / "tone.wav", d / "vbr.mp3")
        tool("lame", "--quiet", "-b", "128", d / "tone.wav", d / "cbr44.mp3")
        tool("lame", "--quiet", "-b", "128", d / "tone48.wav", d / "cbr48.mp3")
        make_wav(d / "ten.wav", 10)
        tool("lame", "--quiet", "--freeformat", "-b", "400", d / "ten.wav", d / "free.mp3")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def vbr_with_frame_count(self, count):
        data = bytearray((self.dir / "vbr.mp3").read_bytes())
        at = data.find(b"Xing")
        self.assertTrue(struct.unpack(">I", data[at + 4:at + 8])[0] & 1, "no frame count")
        data[at + 8:at + 12] = struct.pack(">I", count)
        return bytes(data)

    def vbr_with_audio_xing_frame(self):
        # A byte before the tag that the decoder's reading of a Xing frame wants zero: it takes
        # the frame for audio, and info counts by decoding, as it cannot cut by the count.
        data = bytearray((self.dir / "vbr.mp3").read_bytes())
        data[10] = 1
        return bytes(data)

    def vbr_damaged(self, length):
        data = bytearray((self.dir / "vbr.mp3").read_bytes())
        data[len(data) // 2:len(data) // 2 + length] = b"\x55" * length
        return bytes(data)

    def test_broken_streams(self):
        vbr = (self.dir / "vbr.mp3").read_bytes()
        cases = [
            # (name, bytes, words of decode's note; None: no note)
            ("xing count 0", self.vbr_with_frame_count(0), "its length frame counts 0 frames"),
            ("xing count beyond the file", self.vbr_with_frame_count(100000),
             "its length frame counts 100000 frames"),
            # A rip cut off in the middle of a frame: the leading delay goes, as the LAME frame
            # says; the cut-off frame gives nothing.
            ("cut off", vbr[:len(vbr) * 2 // 3 + 7], "the stream holds"),
            # A damaged stretch within libmpg123's resync limit is passed over, as mpg123 passes
            # it over.
            ("damaged, resynced", self.vbr_damaged(300), "damaged frames skipped"),
            ("free format with an Info frame", (self.dir / "free.mp3").read_bytes(), None),
            ("xing frame decoded as audio", self.vbr_with_audio_xing_frame(), "the stream holds"),
        ]
        for name, data, note in cases:
            with self.subTest(case=name):
                mp3 = self.dir / (name.replace(" ", "-") + ".mp3")
                mp3.write_bytes(data)
                theirs = mpg123_pcm(mp3, self.dir / "mpg123.wav")
                record, ours = decode(mp3, self.dir)
                self.assertEqual(record["status"], "decoded", record)
                self.assertEqual(ours[1:3], theirs[1:3])
                self.assertEqual(ours[0], theirs[0])
                self.assertTrue(ours[3] == theirs[3], "other samples than mpg123's")
                self.assertEqual(info_samples(mp3), ours[0])
                if note is None:
                    self.assertNotIn("note", record)
                    continue
                self.assertIn(note, record["note"])
                # In text form the note goes to standard error, the result line stays as it was.
                r = run("decode", "--no-tags", "-o", self.dir, mp3)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.decode(), "decoded %s -> %s\n" % (mp3, self.dir / (mp3.stem + ".wav")))
                self.assertIn("tunefold-cli decode: %s: " % mp3, r.stderr.decode())
                self.assertIn(note, r.stderr.decode())
        self.assertEqual(info_samples(self.dir / "free-format-with-an-Info-frame.mp3"), 441000)

    def test_decode_keeps_what_mpg123_loses(self):
        """mpg123 -w stops at a damaged stretch longer than its resync limit of 1 KiB, and starts its
        file afresh where the sample rate changes, losing what came before; decode keeps both: the
        audio after the damage, and the second rate's frames converted to the first rate."""
        cbr44 = (self.dir / "cbr44.mp3").read_bytes()
        for name, data, longer, note in (
                ("damaged past mpg123's resync limit", self.vbr_damaged(3000), True, "damaged frames skipped"),
                ("sample rate changes", cbr44 + (self.dir / "cbr48.mp3").read_bytes(), False,
                 "converted to the first frames' 44100 Hz stereo")):
            with self.subTest(case=name):
                mp3 = self.dir / (name.replace(" ", "-").replace("'", "") + ".mp3")
                mp3.write_bytes(data)
                theirs = mpg123_pcm(mp3, self.dir / "mpg123.wav")
                record, ours = decode(mp3, self.dir)
                self.assertEqual(record["status"], "decoded", record)
                self.assertIn(note, record["note"])
                self.assertEqual(info_samples(mp3), ours[0])
                if longer:
                    # The same samples up to where mpg123 stops, and the rest after it.
                    self.assertEqual(ours[1:3], theirs[1:3])
                    self.assertGreater(ours[0], theirs[0])
                    self.assertEqual(ours[3][:len(theirs[3])], theirs[3])
                else:
                    # Both parts at 44.1 kHz: about two seconds.
                    self.assertEqual(ours[1:3], (44100, 2))
                    self.assertGreater(ours[0], int(1.9 * 44100))

    def test_a_stream_without_samples(self):
        # The MP3 of an empty WAV: one frame, all of it delay and padding.
        empty = self.dir / "empty.wav"
        with wave.open(str(empty), "wb") as w:
            w.setnchannels(2), w.setsampwidth(2), w.setframerate(44100)
        r = run("encode", "-b", "128", empty, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        mp3 = self.dir / "empty.mp3"
        record, ours = decode(mp3, self.dir)
        self.assertEqual(ours[:3], mpg123_pcm(mp3, self.dir / "mpg123.wav")[:3])
        self.assertEqual(ours[0], 0)
        self.assertEqual(info_samples(mp3), 0)

    def test_no_decodable_audio_is_refused(self):
        # One frame alone, which no second one confirms: mpg123 writes nothing either.
        one = self.dir / "one.mp3"
        data = (self.dir / "cbr44.mp3").read_bytes()
        one.write_bytes(data[:417])  # the Info frame only
        record, ours = decode(one, self.dir)
        self.assertEqual(record["status"], "failed")
        self.assertIsNone(ours)
        self.assertIsNone(mpg123_pcm(one, self.dir / "mpg123.wav"))


class UnknownLength(unittest.TestCase):
    """Inputs whose header does not tell their length: the check holds the MP3 to what was read."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def encode_and_measure(self, source):
        r = run("encode", "-b", "128", "-r", "keep", "--json", source, cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        record, ours = decode(source.with_suffix(".mp3"), self.dir)
        self.assertEqual(record["status"], "decoded", record)
        return ours

    def test_flac_written_through_a_pipe(self):
        if not shutil.which("flac"):
            self.skipTest("SKIP: flac is not installed")
        make_wav(self.dir / "tone.wav", 1)
        raw = tool("ffmpeg", "-loglevel", "error", "-i", self.dir / "tone.wav", "-f", "s16le", "-").stdout
        # Written to a pipe, the encoder cannot go back to put the sample count into STREAMINFO.
        flac = tool("flac", "-s", "--force-raw-format", "--endian=little", "--sign=signed", "--channels=2",
                    "--bps=16", "--sample-rate=44100", "-", "-c", input=raw).stdout
        source = self.dir / "piped.flac"
        source.write_bytes(flac)
        self.assertEqual(struct.unpack(">Q", b"\0\0\0" + flac[8 + 13:8 + 18])[0] & 0xFFFFFFFFF, 0,
                         "STREAMINFO holds a sample count")
        self.assertEqual(self.encode_and_measure(source)[:3], (44100, 44100, 2))

    def test_short_opus_file(self):
        if not shutil.which("opusenc"):
            self.skipTest("SKIP: opusenc is not installed")
        make_wav(self.dir / "short.wav", 0.3, rate=48000)
        source = self.dir / "short.opus"
        tool("opusenc", "--quiet", self.dir / "short.wav", source)
        self.assertEqual(self.encode_and_measure(source)[:3], (14400, 48000, 2))


if __name__ == "__main__":
    unittest.main()
