#!/usr/bin/python3
"""tunefold-cli gain: ReplayGain 2.0 from the loudness libebur128 measures, against ffmpeg's ebur128
filter on the same MP3 files; the tags it writes and keeps."""
import json
import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

CLI = os.environ["TUNEFOLD_CLI"]
PYTHON = "/usr/bin/python3"


def run(*args):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    return subprocess.run([CLI, *map(str, args)], capture_output=True, env=env, timeout=300)


def mp3(path, source, seconds=6):
    """An MP3 without tags of an ffmpeg source (a lavfi graph), 44.1 kHz, stereo (channels apart,
    so that the level stays as it is), 320 kbit/s, by lame."""
    wav = Path(str(path) + ".wav")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-t", str(seconds),
                    "-ac", "2", "-ar", "44100", wav], check=True)
    subprocess.run(["lame", "--quiet", "-b", "320", "-m", "s", wav, path], check=True)
    wav.unlink()
    return path


def ffmpeg_loudness(*paths):
    """The integrated loudness ffmpeg's ebur128 filter gives the files played one after the other."""
    inputs = sum((["-i", str(p)] for p in paths), [])
    graph = "".join("[%d:a]" % i for i in range(len(paths))) + "concat=n=%d:v=0:a=1,ebur128" % len(paths)
    err = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", *inputs, "-filter_complex", graph, "-f", "null",
                          "-"], capture_output=True, text=True, check=True).stderr
    return float(re.findall(r"I:\s+(-?[\d.]+) LUFS", err)[-1])


def records(r):
    return [json.loads(line) for line in r.stdout.decode().splitlines()]


class Gain(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.dir = Path(self.tmp.name)

    def test_gain_agrees_with_the_definition_and_ffmpeg(self):
        signals = {
            "sine -20 dBFS": "sine=frequency=1000:sample_rate=44100,volume=2.5119",  # 1/8 * 2.5119 = 0.314
            "sine -6 dBFS": "sine=frequency=1000:sample_rate=44100,volume=4.0",
            "pink noise": "anoisesrc=color=pink:amplitude=0.3:seed=7",
            "loud and quiet halves": "sine=frequency=440:sample_rate=44100,volume='if(lt(t,3),4,0.2)':eval=frame",
        }
        for name, source in signals.items():
            with self.subTest(signal=name):
                path = mp3(self.dir / (name + ".mp3"), source)
                r = run("gain", "--json", "--dry-run", path)
                self.assertEqual(r.returncode, 0, r.stderr)
                record = records(r)[0]
                self.assertEqual(record["status"], "would-tag")
                self.assertAlmostEqual(record["loudness"], ffmpeg_loudness(path), delta=0.1)
                self.assertAlmostEqual(record["track_gain"], -18.0 - record["loudness"], delta=0.005)
        # By the definition, a 997 Hz sine of full scale in one channel is -3.01 LUFS: one of half
        # scale (-6.02 dBFS) in both channels is -6.02 LUFS.
        path = mp3(self.dir / "definition.mp3", "aevalsrc=0.5*sin(2*PI*997*t)|0.5*sin(2*PI*997*t):s=44100",
                   seconds=60)
        sine = records(run("gain", "--json", "--dry-run", path))[0]
        self.assertAlmostEqual(sine["loudness"], -6.02, delta=0.1)
        self.assertAlmostEqual(sine["track_peak"], 0.5, delta=0.01)

    def test_silence_is_minus_seventy(self):
        path = mp3(self.dir / "silence.mp3", "anullsrc=r=44100:cl=stereo")
        record = records(run("gain", "--json", "--dry-run", path))[0]
        self.assertEqual((record["loudness"], record["track_gain"], record["track_peak"]), (-70.0, 52.0, 0.0))

    def test_album_gain_is_the_loudness_of_the_files_together_and_tags_are_written(self):
        album = self.dir / "album"
        album.mkdir()
        # Long enough that the blocks across the join of ffmpeg's concatenation do not count.
        loud = mp3(album / "1 loud.mp3", "sine=frequency=500:sample_rate=44100,volume=4", seconds=30)
        quiet = mp3(album / "2 quiet.mp3", "anoisesrc=color=pink:amplitude=0.05:seed=3", seconds=20)
        together = ffmpeg_loudness(loud, quiet)
        # An ID3v2.4 tag with a cover and an ID3v1 tag: both stay as they were.
        subprocess.run([PYTHON, "-c", r"""
import sys
from mutagen.id3 import ID3, TIT2, APIC
t = ID3()
t.add(TIT2(encoding=3, text="Quiet"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=b"png" * 50))
t.save(sys.argv[1], v2_version=4, v1=2)""", quiet], check=True)
        before = subprocess.run([PYTHON, "-c", r"""
import sys
from mutagen.id3 import ID3
print(repr(ID3(sys.argv[1])["APIC:"]))""", quiet], capture_output=True, text=True).stdout
        tail = quiet.read_bytes()[-128:]
        r = run("gain", "--json", "--album", album)
        self.assertEqual(r.returncode, 0, r.stderr)
        got = {Path(x["file"]).name: x for x in records(r)[:-1]}
        self.assertEqual(records(r)[-1]["summary"], {"done": 2, "failed": 0, "skipped": 0})
        for record in got.values():
            self.assertAlmostEqual(record["album_gain"], -18.0 - together, delta=0.1)
            self.assertAlmostEqual(record["album_peak"], max(x["track_peak"] for x in got.values()), places=6)
        tags = json.loads(subprocess.run([PYTHON, "-c", r"""
import sys, json
from mutagen.id3 import ID3
out = {}
for p in sys.argv[1:]:
    t = ID3(p)
    out[p] = {"version": t.version[1], "gain": {f.desc: f.text[0] for f in t.getall("TXXX")},
              "apic": repr(t["APIC:"]) if "APIC:" in t else None}
print(json.dumps(out))""", loud, quiet], capture_output=True, text=True, check=True).stdout)
        self.assertEqual(tags[str(loud)]["version"], 3)  # made where there was none
        self.assertEqual(tags[str(quiet)]["version"], 4)  # kept
        self.assertEqual(tags[str(quiet)]["apic"], before.strip())
        self.assertEqual(quiet.read_bytes()[-128:], tail)
        self.assertRegex(tags[str(loud)]["gain"]["REPLAYGAIN_TRACK_GAIN"], r"^-?\d+\.\d\d dB$")
        self.assertRegex(tags[str(loud)]["gain"]["REPLAYGAIN_TRACK_PEAK"], r"^\d\.\d{6}$")
        self.assertEqual(set(tags[str(quiet)]["gain"]), {"REPLAYGAIN_TRACK_GAIN", "REPLAYGAIN_TRACK_PEAK",
                                                         "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_ALBUM_PEAK"})
        # Measured again, the values are the same; --skip-existing touches nothing.
        mtime = quiet.stat().st_mtime_ns
        again = run("gain", "--json", "--album", "--skip-existing", album)
        self.assertEqual(records(again)[-1]["summary"], {"done": 0, "failed": 0, "skipped": 2})
        self.assertEqual(quiet.stat().st_mtime_ns, mtime)
        info = json.loads(run("info", "--json", quiet).stdout.splitlines()[0])
        self.assertAlmostEqual(info["tags"]["id3v2"]["replaygain"]["album_gain"], -18.0 - together, delta=0.1)

    def test_a_file_that_is_no_mp3_is_named_and_the_rest_measured(self):
        good = mp3(self.dir / "good.mp3", "sine=frequency=300")
        bad = self.dir / "bad.mp3"
        bad.write_bytes(b"not audio" * 100)
        r = run("gain", "--dry-run", good, bad, self.dir / "missing.mp3")
        self.assertEqual(r.returncode, 1)
        err = r.stderr.decode()
        self.assertIn("bad.mp3", err)
        self.assertIn("missing.mp3", err)
        self.assertIn("good.mp3", r.stdout.decode())
        self.assertEqual(run("gain").returncode, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
