#!/usr/bin/python3
"""tunefold-cli's tags over the shared MP3/ID3 files, against mutagen: what info reads, what a title edit
keeps, a frame that inflates to 256 MiB, and edits that cannot be written whole (a second hard link, a
read-only folder, a full file system). Run without any display."""
import concurrent.futures
import csv
import hashlib
import json
import os
import pwd
import re
import shutil
import struct
import subprocess
import tempfile
import threading
import unittest
import zlib
from pathlib import Path

CLI = os.path.abspath(os.environ["TUNEFOLD_CLI"])
TESTDATA = Path(os.environ.get("TUNEFOLD_TESTDATA", "/nonexistent"))
PYTHON = "/usr/bin/python3"
TITLE = "Corpus title"
LONG_TITLE = "A much longer title than before that forces the ID3v2 tag to grow beyond its padding"

# Files whose tag an edit may refuse, and why: the tag is damaged beyond a faithful rewrite. Every other
# file that mutagen reads must take the title.
REFUSED = {
    # The tag holds 1040 bytes and its only frame, TIT2, says it holds 1041: 11 bytes past the tag's end
    # (the frame's text is "title" and zeros).
    "tinytag/id3_broken_frame_size.mp3": "a frame running past the tag's end",
}


def env_without_display(cwd=None):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = str(cwd or tempfile.gettempdir())  # the program's stored settings stay out
    return env


def run(*args, timeout=120, preexec_fn=None):
    return subprocess.run([CLI, *map(str, args)], capture_output=True, env=env_without_display(),
                          timeout=timeout, preexec_fn=preexec_fn)


def run_measured(*args, timeout=60):
    """Runs the tool; returns its exit status, standard error and resident peak in KiB. Killed at the
    timeout (a hang guard): the status is then None."""
    with tempfile.TemporaryFile() as err:
        p = subprocess.Popen([CLI, *map(str, args)], stdout=subprocess.DEVNULL, stderr=err,
                             env=env_without_display())
        timer = threading.Timer(timeout, p.kill)
        timer.start()
        try:
            _, status, usage = os.wait4(p.pid, 0)
        finally:
            timer.cancel()
        p.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        killed = os.WIFSIGNALED(status) and os.WTERMSIG(status) == 9
        return (None if killed else p.returncode), err.read().decode(errors="replace"), usage.ru_maxrss


def mutagen(script, *args):
    r = subprocess.run([PYTHON, "-c", script, *map(str, args)], capture_output=True, text=True)
    if r.returncode != 0:
        raise AssertionError(r.stderr)
    return json.loads(r.stdout)


# For each file: the ID3v2 tag as mutagen loads it untranslated (version, each frame's repr by its key, the
# frames it does not know, the title), or null, or the error; and the ID3v1 tag's title, or null.
READ_TAGS = r"""
import sys, json
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.id3._id3v1 import find_id3v1
out = []
for path in sys.argv[1:]:
    try:
        t = ID3(path, load_v1=False, translate=False)
        v2 = {"version": list(t.version), "frames": {k: repr(f) for k, f in t.items()},
              "unknown": sorted(f.hex() for f in t.unknown_frames),
              "title": t["TIT2"].text[0] if "TIT2" in t and t["TIT2"].text else None}
    except ID3NoHeaderError:
        v2 = None
    except Exception as e:
        v2 = {"error": "%s: %s" % (type(e).__name__, e)}
    try:
        with open(path, "rb") as f:
            v1, _ = find_id3v1(f)
        v1 = {"title": str(v1["TIT2"]) if "TIT2" in v1 else ""} if v1 is not None else None
    except Exception as e:
        v1 = {"error": "%s: %s" % (type(e).__name__, e)}
    out.append({"id3v2": v2, "id3v1": v1})
print(json.dumps(out))
"""

# An MP3 with a short ID3v2.3 tag without padding and an ID3v1 tag; a PRIV frame of the given size.
MAKE_TAGGED = r"""
import sys
from mutagen.id3 import ID3, TIT2, TPE1, PRIV
t = ID3()
t.add(TIT2(encoding=0, text="Short"))
t.add(TPE1(encoding=1, text="Artist"))
t.add(PRIV(owner="tunefold@test", data=b"p" * int(sys.argv[2])))
t.save(sys.argv[1], v1=2, v2_version=3, padding=lambda info: 0)
print("{}")
"""


def unescape(value):
    """A TSV value as written: \\t, \\n, \\\\ and \\xNN."""
    return re.sub(r"\\(x[0-9a-fA-F]{2}|.)",
                  lambda m: chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x" and len(m.group(1)) == 3
                  else {"t": "\t", "n": "\n", "\\": "\\"}.get(m.group(1), m.group(0)), value)


def corpus_rows():
    """The rows of the MP3/ID3 files: those mutagen reads as MP3, and the .mp3/.id3 ones it errs on."""
    with open(TESTDATA / "tags" / "expected.tsv", encoding="utf-8", newline="") as f:
        rows = [{k: unescape(v) for k, v in row.items()}
                for row in csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE)]
    return [r for r in rows if r["mutagen"] == "MP3" or
            (r["mutagen"].startswith("error") and r["file"].endswith((".mp3", ".id3")))]


def leading_number(text):
    m = re.match(r"\d+", text)
    return int(m.group(0)) if m and int(m.group(0)) > 0 else None


def sha256(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def id3v2_end(data):
    """Where the ID3v2 tag at the start ends (0 without one), from its header."""
    if len(data) < 10 or data[:3] != b"ID3":
        return 0
    size = 10 + sum((b & 0x7F) << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
    return min(len(data), size + (10 if data[5] & 0x10 else 0))


def id3v1_start(data):
    """Where the ID3v1 trailer starts (the length without one)."""
    if len(data) >= 128 and data[-128:-125] == b"TAG" and not data[-131:].startswith(b"APETAGEX"):
        return len(data) - 128
    return len(data)


def between_tags(data):
    """The audio and any other tags: what lies between the ID3v2 tag and the ID3v1 trailer."""
    return data[id3v2_end(data):id3v1_start(data)]


def synchsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def frame23(fid, data, flags=0):
    return fid + struct.pack(">IH", len(data), flags) + data


def tag23(body):
    return b"ID3\x03\x00\x00" + synchsafe(len(body)) + body


def mp3_audio(path):
    """About a second of tone, without tags."""
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
                    "-c:a", "libmp3lame", "-b:a", "64k", "-id3v2_version", "0", "-write_id3v1", "0",
                    "-write_xing", "0", str(path)], check=True)
    return Path(path).read_bytes()


def tagged_mp3(path, priv_size=0):
    mp3_audio(path)
    mutagen(MAKE_TAGGED, path, priv_size)
    return path


class Base(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        # The first cleanup registered runs last, after a test's own (an unmount, a chmod).
        self.addCleanup(self.tmp.cleanup)


class Corpus(Base):
    """Every MP3/ID3 file of the shared tags folder; each file's disagreements in one subtest."""

    def setUp(self):
        if not (TESTDATA / "tags" / "expected.tsv").exists():
            self.skipTest("SKIP: %s/tags is absent" % TESTDATA)
        super().setUp()
        self.rows = corpus_rows()

    def each(self, work):
        with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
            return list(pool.map(work, self.rows))

    def test_info_reads_what_mutagen_reads(self):
        def info(row):
            r = run("info", "--json", TESTDATA / "tags" / row["file"])
            lines = r.stdout.decode(errors="replace").splitlines()
            return r.returncode, json.loads(lines[0]) if lines else None, r.stderr.decode(errors="replace")

        for row, (code, record, err) in zip(self.rows, self.each(info)):
            with self.subTest(file=row["file"]):
                mutagen_fails = row["mutagen"].startswith("error")
                self.assertIn(code, (0, 1), err)
                if code == 1:
                    self.assertTrue(mutagen_fails, "info cannot read a file mutagen reads: %s" % err.strip())
                    continue
                version = row["id3v2"]
                if mutagen_fails or not version:
                    continue
                # A version 1.1 is mutagen's reading of the ID3v1 tag alone.
                kind = "id3v1" if version == "1.1" else "id3v2"
                tag = record["tags"][kind]
                self.assertIsNotNone(tag, "info shows no %s tag where mutagen reads ID3v%s" % (kind, version))
                # mutagen fills what the ID3v2 tag lacks from the ID3v1 tag, as players do.
                id3v1 = record["tags"]["id3v1"] or {}
                tag = {k: v if v not in (None, "") else (id3v1.get(k) or v) for k, v in tag.items()}
                want = {"title": row["title"], "artist": row["artist"], "album": row["album"],
                        "year": leading_number(row["date"]), "track": leading_number(row["track"])}
                got = {k: tag[k] for k in want}
                if row["genre"]:
                    want["genre"], got["genre"] = row["genre"], tag["genre"]
                self.assertEqual(got, want, kind)

    def test_a_title_edit_keeps_the_rest_or_leaves_the_file(self):
        copies = []
        for row in self.rows:
            copy = self.dir / row["file"]
            copy.parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(TESTDATA / "tags" / row["file"], copy)
            copies.append(copy)
        before_bytes = [c.read_bytes() for c in copies]
        before = mutagen(READ_TAGS, *copies)
        results = self.each(lambda row: run("tag", "-t", TITLE, self.dir / row["file"]))
        after = mutagen(READ_TAGS, *copies)
        for row, copy, data, was, now, r in zip(self.rows, copies, before_bytes, before, after, results):
            with self.subTest(file=row["file"]):
                err = r.stderr.decode(errors="replace").strip()
                self.assertIn(r.returncode, (0, 1), err)
                if r.returncode == 1:
                    self.assertIn(copy.name, err)
                    self.assertEqual(copy.read_bytes(), data, "a refused edit changed the file")
                    self.assertTrue(row["file"] in REFUSED or row["mutagen"].startswith("error"),
                                    "refused: %s" % err)
                    continue
                problems = self.edit_problems(data, copy.read_bytes(), was, now)
                if problems:
                    self.fail("\n".join(problems))

    @staticmethod
    def edit_problems(data, new, was, now):
        """What a successful title edit got wrong, as mutagen and the bytes show it."""
        problems = []
        if between_tags(new) != between_tags(data):
            problems.append("the bytes between the ID3v2 tag and the ID3v1 tag changed")
        old2, new2 = was["id3v2"], now["id3v2"]
        if old2 is not None and "error" not in old2:
            if new2 is None or "error" in new2:
                problems.append("mutagen no longer reads the ID3v2 tag: %s" % new2)
                new2 = None
            else:
                if new2["version"] != old2["version"]:
                    problems.append("ID3v2 version %s became %s" % (old2["version"], new2["version"]))
                for key, frame in sorted(old2["frames"].items()):
                    if key != "TIT2" and new2["frames"].get(key) != frame:
                        problems.append("%s became %s" % (frame, new2["frames"].get(key)))
                added = set(new2["frames"]) - set(old2["frames"]) - {"TIT2"}
                if added:
                    problems.append("new frames %s" % sorted(added))
                if new2["unknown"] != old2["unknown"]:
                    problems.append("the frames mutagen does not know changed")
        if new2 is not None and "error" not in new2 and new2["title"] != TITLE:
            problems.append("ID3v2 title %r" % new2["title"])
        old1, new1 = was["id3v1"], now["id3v1"]
        if old1 is not None and new1 is None:
            problems.append("the ID3v1 tag is gone")
        if new1 is not None and new1.get("title") != TITLE:
            problems.append("ID3v1 title %r" % new1.get("title", new1))
        if (new2 or {}).get("title") != TITLE and (new1 or {}).get("title") != TITLE:
            problems.append("no tag holds the new title")
        return problems


class Inflating(Base):
    """A TIT2 frame compressed with zlib that inflates to 256 MiB: read and kept without holding it."""

    SIZE = 256 << 20

    @classmethod
    def setUpClass(cls):
        c = zlib.compressobj(9)
        parts = [c.compress(b"\x00")]  # Latin-1, then the text
        chunk = b"a" * (1 << 20)
        parts += [c.compress(chunk) for _ in range(cls.SIZE >> 20)]
        parts.append(c.flush())
        cls.stream = b"".join(parts)

    def test_info_and_tag_stay_small(self):
        audio = mp3_audio(self.dir / "audio.mp3")
        mp3 = self.dir / "inflating.mp3"
        # The frame's own decompressed size, and one that lies about it.
        for declared in (self.SIZE + 1, 100):
            frame = frame23(b"TIT2", struct.pack(">I", declared) + self.stream, flags=0x0080)
            original = tag23(frame + frame23(b"TPE1", b"\x00Artist") + b"\x00" * 64) + audio
            with self.subTest(declared_size=declared, command="info"):
                mp3.write_bytes(original)
                code, err, peak = run_measured("info", "--json", mp3)
                self.assertEqual(code, 0, err or "killed")
                self.assertLess(peak, 200 << 10, "info's resident peak in KiB")
            # Another field's edit keeps the frame as it is; a title edit replaces it or is refused.
            for option in ("-a", "-t"):
                with self.subTest(declared_size=declared, command="tag " + option):
                    mp3.write_bytes(original)
                    code, err, peak = run_measured("tag", option, "x", mp3)
                    self.assertIn(code, (0, 1), err or "killed")
                    self.assertLess(peak, 200 << 10, "tag's resident peak in KiB")
                    after = mp3.read_bytes()
                    self.assertEqual(between_tags(after), audio)
                    if code == 1:
                        self.assertEqual(after, original)
                    elif option == "-a":
                        self.assertIn(frame, after[:id3v2_end(after)])
                    else:
                        self.assertNotIn(frame, after)
                        info = json.loads(run("info", "--json", mp3).stdout.splitlines()[0])
                        self.assertEqual(info["tags"]["id3v2"]["title"], "x")

def as_nobody():
    """A preexec function that drops to nobody, or None where the user is missing."""
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        return None

    def drop():
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)
    return drop


class HalfWrittenEdits(Base):
    """An edit that grows the ID3v2 tag where the file cannot simply be replaced: both tags change
    together, in the file itself, or nothing changes."""

    def tags_of(self, path):
        return mutagen(READ_TAGS, path)[0]

    def assert_whole_or_untouched(self, mp3, r, before, inode):
        err = r.stderr.decode(errors="replace")
        self.assertIn(r.returncode, (0, 1), err)
        if r.returncode == 1:
            self.assertIn(mp3.name, err)
            self.assertEqual(mp3.read_bytes(), before, "a failed edit changed the file")
            return
        self.assertEqual(os.stat(mp3).st_ino, inode, "the name now points at another file")
        tags = self.tags_of(mp3)
        self.assertEqual((tags["id3v2"]["title"], tags["id3v1"]["title"]), (LONG_TITLE, LONG_TITLE[:30]))

    def test_a_second_hard_link_sees_the_edit(self):
        mp3 = tagged_mp3(self.dir / "a.mp3")
        link = self.dir / "b.mp3"
        os.link(mp3, link)
        r = run("tag", "-t", LONG_TITLE, mp3)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(os.stat(mp3).st_ino, os.stat(link).st_ino)
        self.assertEqual(mp3.read_bytes(), link.read_bytes())
        tags = self.tags_of(link)
        self.assertEqual((tags["id3v2"]["title"], tags["id3v1"]["title"]), (LONG_TITLE, LONG_TITLE[:30]))

    def test_a_read_only_folder_with_a_writable_file(self):
        preexec = None
        if os.geteuid() == 0:
            preexec = as_nobody()
            if preexec is None:
                self.skipTest("SKIP: running as root and there is no user nobody to run the tool as")
            # The tool too must be reachable: a checkout in a folder of root's alone is not.
            try:
                subprocess.run([CLI, "--version"], preexec_fn=preexec, check=True, capture_output=True)
            except (OSError, subprocess.SubprocessError) as e:
                self.skipTest("SKIP: the user nobody cannot run the tool: %s" % e)
        folder = self.dir / "ro"
        folder.mkdir()
        mp3 = tagged_mp3(folder / "a.mp3")
        os.chmod(self.dir, 0o755)
        os.chmod(mp3, 0o666)
        os.chmod(folder, 0o555)
        self.addCleanup(os.chmod, folder, 0o755)
        before, inode = mp3.read_bytes(), os.stat(mp3).st_ino
        r = run("tag", "-t", LONG_TITLE, mp3, preexec_fn=preexec)
        self.assert_whole_or_untouched(mp3, r, before, inode)

    def test_a_full_file_system(self):
        if os.geteuid() != 0:
            self.skipTest("SKIP: mounting a small tmpfs needs root")
        mount = self.dir / "full"
        mount.mkdir()
        m = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mount], capture_output=True)
        if m.returncode != 0:
            self.skipTest("SKIP: cannot mount a tmpfs: %s" % m.stderr.decode(errors="replace").strip())
        self.addCleanup(subprocess.run, ["umount", mount], check=True)
        # A file that ends on a page boundary, so that any growth needs a page the file system lacks.
        seed = tagged_mp3(self.dir / "seed.mp3")
        tagged_mp3(seed, 4096 - seed.stat().st_size % 4096)
        self.assertEqual(seed.stat().st_size % 4096, 0)
        mp3 = mount / "a.mp3"
        shutil.copyfile(seed, mp3)
        with open(mount / "filler", "wb", buffering=0) as f:
            for size in (65536, 1):
                try:
                    while True:
                        f.write(b"\x00" * size)
                except OSError:
                    pass
        before = mp3.read_bytes()
        r = run("tag", "-t", LONG_TITLE, mp3)
        err = r.stderr.decode(errors="replace")
        self.assertEqual(r.returncode, 1, err)
        self.assertEqual(mp3.read_bytes(), before, "a failed edit changed the file")
        self.assertIn(mp3.name, err)
        self.assertNotIn("Unknown error", err)
        self.assertEqual(sorted(os.listdir(mount)), ["a.mp3", "filler"], "a part is left behind")


if __name__ == "__main__":
    unittest.main(verbosity=2)
