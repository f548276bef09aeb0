#!/usr/bin/python3
"""tunefold-cli at the terminal: names as bytes, problems on standard error, stops while reading,
audio streams, lists of names, dry runs, the JSON records, the output at its edges."""
import fcntl
import json
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import threading
import time
import unittest
from pathlib import Path

CLI = os.environ["TUNEFOLD_CLI"]
COMPLETION = Path(__file__).resolve().parents[2] / "dist" / "tunefold.bash-completion"


def env_without_display(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def run(*args, stdin=None, stdout=subprocess.PIPE, cwd=None, env=None):
    """args may hold bytes (names that are not UTF-8) or paths."""
    argv = [CLI] + [a if isinstance(a, bytes) else os.fsencode(str(a)) for a in args]
    return subprocess.run(argv, input=stdin if isinstance(stdin, (bytes, type(None))) else None,
                          stdin=stdin if not isinstance(stdin, (bytes, type(None))) else None,
                          stdout=stdout, stderr=subprocess.PIPE, cwd=cwd, env=env or env_without_display(),
                          timeout=120)


def make_wav(path, seconds=1.0, channels=2, rate=44100):
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "sine=frequency=440:duration=%s" % seconds, "-ac", str(channels), "-ar", str(rate),
                    os.fsencode(str(path)) if isinstance(path, Path) else path], check=True)


def as_unprivileged(test):
    """A preexec_fn that drops to the user nobody where the test runs as root (who may write
    anything); None otherwise. Skips the test, saying why, where no such user can be had."""
    if os.geteuid() != 0:
        return None
    import pwd
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        test.skipTest("SKIP: the test runs as root and there is no user 'nobody' to run the tool as")

    def drop():
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)
    # The tool too must be reachable: a checkout in a folder of root's alone is not.
    try:
        subprocess.run([CLI, "--version"], preexec_fn=drop, check=True, capture_output=True)
    except (OSError, subprocess.SubprocessError) as e:
        test.skipTest("SKIP: the test runs as root and the user 'nobody' cannot run the tool: %s" % e)
    return drop


def records(stdout):
    return [json.loads(line) for line in stdout.decode().splitlines()]


class Fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        make_wav(self.dir / "seed.wav")
        self.seed = (self.dir / "seed.wav").read_bytes()

    def tearDown(self):
        self.tmp.cleanup()

    def wav(self, name):
        """A copy of the seed WAV; name as str or bytes, relative to the fixture's folder."""
        path = os.path.join(os.fsencode(self.tmp.name), os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(self.seed)
        return path


class Names(Fixture):
    def test_names_that_are_not_utf8_are_converted_and_shown_escaped(self):
        folder = self.dir / "in"
        self.wav(b"in/lat\xe9.wav"), self.wav(b"in/plain.wav")
        r = run("encode", "--json", folder)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.exists(os.fsencode(str(folder)) + b"/lat\xe9.mp3"))
        self.assertTrue((folder / "plain.mp3").exists())
        got = records(r.stdout)
        self.assertEqual([g["status"] for g in got[:-1]], ["encoded", "encoded"])
        self.assertIn("%s/lat\\xE9.wav" % folder, [g["file"] for g in got[:-1]])
        self.assertEqual(got[-1]["summary"], {"done": 2, "failed": 0, "skipped": 0})
        # Named directly, as text, and decoded back.
        mp3 = os.fsencode(str(folder)) + b"/lat\xe9.mp3"
        r = run("decode", mp3)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.decode(), "decoded %s/lat\\xE9.mp3 -> %s/lat\\xE9.wav\n" % (folder, folder))
        # A name in a list of names keeps its bytes too.
        os.remove(mp3)
        r = run("encode", "--files-from", "-", stdin=os.fsencode(str(folder)) + b"/lat\xe9.wav\n")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.exists(mp3))


class Problems(Fixture):
    def test_missing_and_refused_inputs_reach_standard_error(self):
        os.symlink("/dev/null", self.dir / "device.wav")
        self.wav(".hidden.wav")
        cases = [
            (["encode", "-q", "nothere.wav"], "nothere.wav: no such file"),
            (["encode", "nothere.wav", "seed.wav"], "nothere.wav: no such file"),
            (["encode", "-q", "--json", "nothere.wav"], "nothere.wav: no such file"),
            (["decode", "-q", "gone.mp3"], "gone.mp3: no such file"),
            (["encode", "-q", "--files-from", "-", ], "listed.wav: no such file"),
            (["encode", "-q", "device.wav"], "device.wav: not a regular file"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir, stdin=b"listed.wav\n")
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("tunefold-cli %s: %s" % (args[0], words), r.stderr.decode())
        # A file of the type the command does not take is passed over quietly.
        r = run("encode", "-q", "x.mp3", cwd=self.dir)
        self.assertEqual((r.returncode, r.stderr), (0, b""))

    def test_a_hidden_file_is_converted_when_named_and_left_out_of_a_folder(self):
        self.wav("in/.hidden.wav"), self.wav("in/shown.wav")
        r = run("encode", "in", cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout), (0, b"encoded in/shown.wav -> in/shown.mp3\n"), r.stderr)
        (self.dir / "list").write_bytes(b"in/.hidden.wav\n")
        for args in (["in/.hidden.wav"], ["-T", "list"]):
            with self.subTest(args=args):
                r = run("encode", *args, cwd=self.dir)
                self.assertEqual((r.returncode, r.stdout), (0, b"encoded in/.hidden.wav -> in/.hidden.mp3\n"),
                                 r.stderr)


class StopWhileReading(unittest.TestCase):
    def test_signals_stop_a_read_of_standard_input(self):
        for args in (["encode", "--files-from", "-"], ["encode", "-"], ["decode", "-", "-o", "-"]):
            for sig, code in ((signal.SIGINT, 130), (signal.SIGTERM, 143), (signal.SIGHUP, 129)):
                with self.subTest(args=args, signal=sig):
                    p = subprocess.Popen([CLI, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, env=env_without_display())
                    p.stdin.write(b"RIFF")  # a start, then nothing: the tool waits for more
                    p.stdin.flush()
                    time.sleep(0.5)
                    p.send_signal(sig)
                    try:
                        p.wait(timeout=10)
                    finally:
                        p.kill()
                        p.communicate()
                    self.assertEqual(p.returncode, code)


class Streams(Fixture):
    def test_audio_through_standard_input_and_output(self):
        wav = self.dir / "seed.wav"
        self.assertEqual(run("encode", wav).returncode, 0)
        mp3 = (self.dir / "seed.mp3").read_bytes()
        with open(wav, "rb") as f:
            r = run("encode", "-", stdin=f)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, mp3)  # what the file's run writes, byte for byte
        self.assertLessEqual(len(r.stderr.splitlines()), 2, r.stderr)
        r = run("encode", wav, "-o", "-")
        self.assertEqual((r.returncode, r.stdout), (0, mp3), r.stderr)
        self.assertEqual(run("decode", self.dir / "seed.mp3").returncode, 0)
        decoded = (self.dir / "seed.wav").read_bytes()
        r = run("decode", "-", stdin=mp3)
        self.assertEqual((r.returncode, r.stdout), (0, decoded), r.stderr)
        # Not audio: a failure on standard error and nothing on standard output.
        r = run("decode", "-", stdin=b"\0" * 5000)
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertIn("tunefold-cli decode: -: \"standard input\" holds no MPEG audio", r.stderr.decode())

    def test_pipes_and_standard_input_by_name_are_streams(self):
        wav = self.dir / "seed.wav"
        self.assertEqual(run("encode", wav).returncode, 0)
        mp3 = (self.dir / "seed.mp3").read_bytes()
        os.mkfifo(self.dir / "pipe.wav")

        def fill_pipe():
            """Writes the audio once a reader has the FIFO open; gives up after a while."""
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                try:
                    fd = os.open(self.dir / "pipe.wav", os.O_WRONLY | os.O_NONBLOCK)
                except OSError:  # no reader yet
                    time.sleep(0.05)
                    continue
                os.set_blocking(fd, True)
                with open(fd, "wb") as f:
                    f.write(self.seed)
                return

        # (how the audio is named, a shell line)
        cases = [("a FIFO", 'exec "$1" encode pipe.wav'),
                 ("a process substitution", 'exec "$1" encode <(cat seed.wav)'),
                 ("/dev/stdin from a pipe", 'cat seed.wav | "$1" encode /dev/stdin'),
                 ("/dev/stdin from a file", 'exec "$1" encode /dev/stdin < seed.wav')]
        for how, line in cases:
            with self.subTest(how=how):
                writer = threading.Thread(target=fill_pipe) if "FIFO" in how else None
                if writer:
                    writer.start()
                r = subprocess.run(["bash", "-c", line, "bash", CLI], capture_output=True, cwd=self.dir,
                                   env=env_without_display(), timeout=60)
                if writer:
                    writer.join()
                self.assertEqual((r.returncode, r.stdout == mp3), (0, True), r.stderr)
        self.assertEqual(sorted(p.name for p in self.dir.iterdir()), ["pipe.wav", "seed.mp3", "seed.wav"])
        r = subprocess.run(["bash", "-c", 'exec "$1" decode <(cat seed.mp3)', "bash", CLI], capture_output=True,
                           cwd=self.dir, env=env_without_display(), timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout[:4], b"RIFF")

    def test_lists_of_names(self):
        names = ["with blank.wav", "quote's \"x\".wav", "new\nline.wav", "-dash.wav"]
        for n in names:
            self.wav(n)
        listed = self.dir / "list"
        listed.write_bytes(b"\0".join(os.fsencode(n) for n in names) + b"\0")
        r = run("encode", "-0", "--files-from", listed, "--json", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        for n in names:
            self.assertTrue((self.dir / (n.removesuffix(".wav") + ".mp3")).exists(), n)
        r = run("decode", "-T", "-", "-q", stdin=b"%s\n" % bytes(self.dir / "with blank.mp3"))
        self.assertEqual((r.returncode, r.stdout), (0, b""), r.stderr)
        self.assertTrue((self.dir / "with blank.wav").exists())

    def test_stream_refusals(self):
        cases = [
            (["encode", "-", "-"], "more than once"),
            (["encode", "-", "--files-from", "-"], "both audio"),
            (["encode", "-o", "-", "seed.wav", "seed.wav"], "one INPUT"),
            (["encode", "-", "-o", "."], "standard output"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir, stdin=b"")
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(words, r.stderr.decode())
        # Audio is not written to a terminal unless asked for.
        leader, follower = pty.openpty()
        try:
            r = run("encode", "-", stdin=self.seed, stdout=follower, cwd=self.dir)
            self.assertEqual(r.returncode, 2)
            self.assertIn("terminal", r.stderr.decode())
        finally:
            os.close(leader), os.close(follower)

    def test_standard_output_that_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            for args in (["encode", "seed.wav"], ["encode", "-o", "-", "seed.wav"]):
                with self.subTest(args=args):
                    r = run(*args, "--no-clobber", stdout=full, cwd=self.dir)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn("No space left on device", r.stderr.decode())
        # A reader that has gone: 141, as a shell reports SIGPIPE.
        p = subprocess.Popen([CLI, "encode", "-o", "-", "seed.wav"], cwd=self.dir, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env_without_display())
        p.stdout.close()
        p.communicate(timeout=60)
        self.assertEqual(p.returncode, 141)


class StandardStreams(Fixture):
    """Standard streams that are closed, full, or read by no one."""

    def setUp(self):
        super().setUp()
        self.assertEqual(run("encode", "seed.wav", cwd=self.dir).returncode, 0)

    def test_closed_standard_input_is_named_not_waited_for(self):
        for args in (["encode", "-"], ["decode", "-"], ["encode", "-T", "-"], ["decode", "--files-from", "-"]):
            with self.subTest(args=args):
                r = subprocess.run([CLI, *args], capture_output=True, cwd=self.dir, env=env_without_display(),
                                   preexec_fn=lambda: os.close(0), timeout=30)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(b"standard input cannot be read: Bad file descriptor", r.stderr)

    # Everything that writes to standard output.
    WRITERS = [["--version"], ["--help"], ["encode", "--help"], ["genres"], ["info", "seed.mp3"],
               ["info", "--json", "seed.mp3"], ["tag", "--dry-run", "-t", "x", "seed.mp3"],
               ["encode", "--dry-run", "seed.wav"], ["decode", "-o", "-", "seed.mp3"]]

    def test_standard_output_that_cannot_be_written_fails(self):
        closed = lambda: os.close(1)
        for args in self.WRITERS:
            for how, reason, preexec in (("full", b"No space left on device", None),
                                         ("closed", b"Bad file descriptor", closed)):
                with self.subTest(args=args, stdout=how), open("/dev/full", "wb") as full:
                    r = subprocess.run([CLI, *args], stdout=full, stderr=subprocess.PIPE, cwd=self.dir,
                                       env=env_without_display(), preexec_fn=preexec, timeout=60)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertEqual(r.stderr.count(b"standard output cannot be written: " + reason), 1, r.stderr)

    def test_a_reader_that_has_gone_ends_the_work_without_a_word(self):
        self.wav("copy.wav")
        for args in self.WRITERS + [["encode", "--json", "seed.wav", "copy.wav"]]:
            with self.subTest(args=args):
                read, write = os.pipe()
                os.close(read)
                try:
                    r = subprocess.run([CLI, *args], stdout=write, stderr=subprocess.PIPE, cwd=self.dir,
                                       env=env_without_display(), timeout=60)
                finally:
                    os.close(write)
                self.assertEqual((r.returncode, r.stderr), (141, b""))

    def test_a_terminal_shows_each_failure_once(self):
        def on_terminal(*args):
            """Standard output on a terminal, standard error on the same terminal by another name."""
            leader, follower = pty.openpty()

            def take_terminal():
                os.setsid()
                fcntl.ioctl(follower, termios.TIOCSCTTY, 0)
                os.dup2(os.open("/dev/tty", os.O_RDWR), 2)

            p = subprocess.Popen([CLI, *args], stdin=subprocess.DEVNULL, stdout=follower, cwd=self.dir,
                                 env=env_without_display(), preexec_fn=take_terminal)
            os.close(follower)
            shown = b""
            while True:
                try:
                    chunk = os.read(leader, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            os.close(leader)
            p.wait(timeout=60)
            return shown.decode()

        for args in (["encode", "gone.wav"], ["encode", "--json", "gone.wav"], ["info", "seed.wav"],
                     ["info", "--json", "seed.wav"], ["tag", "-t", "x", "seed.wav"]):
            with self.subTest(args=args):
                lines = [line for line in on_terminal(*args).splitlines() if args[-1] in line]
                self.assertEqual(len(lines), 1, lines)


class Lists(Fixture):
    """Lists of names (--files-from): taken as they arrive, in bounded memory, at their edges."""

    def test_names_are_converted_as_they_arrive(self):
        p = subprocess.Popen([CLI, "encode", "-T", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=self.dir, env=env_without_display())
        try:
            p.stdin.write(b"seed.wav\n")
            p.stdin.flush()
            # The first name's result comes while the list is still open.
            ready, _, _ = select.select([p.stdout], [], [], 60)
            self.assertTrue(ready, "no result before the list ended")
            self.assertEqual(p.stdout.readline(), b"encoded seed.wav -> seed.mp3\n")
            p.stdin.close()
            self.assertEqual(p.wait(timeout=60), 0)
        finally:
            p.kill()
            p.wait()
            p.stdout.close(), p.stderr.close()

    def test_endless_lists_take_bounded_memory(self):
        def peak_kib(pid):
            with open("/proc/%d/status" % pid) as f:
                return int(next(line for line in f if line.startswith("VmHWM:")).split()[1])

        # (list, what feeds standard input, what standard output or error shows meanwhile)
        cases = [("-", ["yes", "seed.wav"], b"would-encode seed.wav -> seed.mp3\n"),
                 ("/dev/zero", None, b"a name of 4096 bytes or more is left out"),
                 ("-", ["yes", "gone.wav"], b"gone.wav: no such file")]
        for listed, feeder, shown in cases:
            with self.subTest(listed=listed, feeder=feeder):
                feed = subprocess.Popen(feeder, stdout=subprocess.PIPE) if feeder else None
                # A sanitized build's allocator keeps freed memory in quarantine (256 MB by
                # default), which would count here: keep it small.
                env = env_without_display()
                env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "quarantine_size_mb=8"]))
                p = subprocess.Popen([CLI, "encode", "--dry-run", "-T", listed], cwd=self.dir,
                                     stdin=feed.stdout if feed else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
                try:
                    time.sleep(3)
                    self.assertIsNone(p.poll(), "the tool ended on an endless list")
                    self.assertLess(peak_kib(p.pid), 200 * 1024)
                    p.send_signal(signal.SIGINT)
                    out, err = p.communicate(timeout=30)
                finally:
                    p.kill()
                    if feed:
                        feed.kill()
                        feed.wait()
                self.assertEqual(p.returncode, 130, err[-2000:])
                self.assertIn(shown, out + err[:4000])

    def test_list_edges(self):
        self.wav("b.wav")
        long_name = b"x" * 5000 + b".wav"
        # (list bytes, -0 or not, exit status, the names encoded)
        cases = [(b"\xef\xbb\xbfseed.wav\r\nb.wav\r\n", False, 0, ["b.wav", "seed.wav"]),
                 (b"\xef\xbb\xbfseed.wav\0b.wav", True, 1, ["b.wav"]),  # a NUL list keeps its bytes
                 (long_name + b"\nseed.wav\n", False, 1, ["seed.wav"]),
                 (b"seed.wav\0" + long_name + b"\0b.wav\0", True, 1, ["b.wav", "seed.wav"]),
                 (b"\n\nseed.wav", False, 0, ["seed.wav"])]
        for data, nul, code, encoded in cases:
            with self.subTest(data=data[:40], nul=nul):
                for mp3 in self.dir.glob("*.mp3"):
                    mp3.unlink()
                (self.dir / "list").write_bytes(data)
                r = run("encode", *(["-0"] if nul else []), "-T", "list", cwd=self.dir)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertEqual(sorted(p.stem + ".wav" for p in self.dir.glob("*.mp3")), encoded)
                if long_name in data:
                    self.assertIn(b"list: a name of 4096 bytes or more is left out: xxxx", r.stderr)
                    self.assertLess(len(r.stderr), 1000)


class Options(Fixture):
    """Options as GNU getopt_long takes them."""

    def test_prefixes_bundles_and_names_after_the_end_of_options(self):
        self.wav("-dash.wav")
        (self.dir / "list").write_bytes(b"seed.wav\0")
        # (arguments, exit status, standard output)
        cases = [(["encode", "--dry", "seed.wav"], 0, "would-encode seed.wav -> seed.mp3\n"),
                 (["encode", "-qj2", "--dry-r", "seed.wav"], 0, ""),
                 (["encode", "--dry-run", "--files=list", "--nul"], 0, "would-encode seed.wav -> seed.mp3\n"),
                 (["encode", "--dry-run", "-0Tlist"], 0, "would-encode seed.wav -> seed.mp3\n"),
                 (["encode", "--dry-run", "--", "-dash.wav"], 0, "would-encode -dash.wav -> -dash.mp3\n"),
                 (["--vers"], 0, "Kaltun Tunefold 1.6\n")]
        for args, code, out in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir)
                self.assertEqual((r.returncode, r.stdout.decode()), (code, out), r.stderr)
        r = run("encode", "-q", "--", "-dash.wav", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((self.dir / "-dash.mp3").exists())

    def test_usage_errors(self):
        cases = [(["encode", "--no", "seed.wav"], "ambiguous option '--no' (--no-tags, --no-clobber)"),
                 (["encode", "-0", "seed.wav"], "--null is for the names of --files-from, which is not given"),
                 (["encode", "--json=yes", "seed.wav"], "option '--json' takes no value"),
                 (["encode", "seed.wav", "-j"], "option '-j' needs a value"),
                 (["tag", "-T", "3", "seed.mp3"], "unknown option '-T'"),
                 (["genres", "extra"], "takes no arguments")]
        for args, words in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr.decode().splitlines(),
                                 ["tunefold-cli %s: %s; see 'tunefold-cli %s --help'" % (args[0], words, args[0])])

    def test_every_help_fits_a_terminal_of_80_columns(self):
        for command in ([], ["encode"], ["decode"], ["info"], ["tag"], ["gain"], ["genres"]):
            with self.subTest(command=command):
                r = run(*command, "--help")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual([line for line in r.stdout.decode().splitlines() if len(line) >= 80], [])

    def test_tag_takes_its_track_as_n_and_genres_has_a_help(self):
        self.assertEqual(run("encode", "seed.wav", cwd=self.dir).returncode, 0)
        r = run("tag", "-n", "7", "--tr", "7", "seed.mp3", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(records(run("info", "--json", "seed.mp3", cwd=self.dir).stdout)[0]["tags"]["id3v1"]["track"], 7)
        self.assertIn("-n, --track N", run("tag", "--help").stdout.decode())
        r = run("genres", "--help")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(r.stdout.decode().startswith("Usage: tunefold-cli genres\n"), r.stdout)


class Outcomes(Fixture):
    """Where outputs go, and what each entry and the batch come to."""

    def test_an_output_folder_is_made_with_the_folders_above_it(self):
        r = run("encode", "--dry-run", "-o", "out/a/b", "seed.wav", cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout), (0, b"would-encode seed.wav -> out/a/b/seed.mp3\n"), r.stderr)
        self.assertFalse((self.dir / "out").exists())  # a dry run makes nothing
        r = run("encode", "-o", "out/a/b", "seed.wav", cwd=self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue((self.dir / "out/a/b/seed.mp3").exists())
        r = run("encode", "-o", "seed.wav/x", "seed.wav", cwd=self.dir)  # below a file
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"--output-dir 'seed.wav/x' cannot be made: Not a directory", r.stderr)

    def test_nothing_to_convert_fails(self):
        (self.dir / "empty").mkdir()
        (self.dir / "list").write_bytes(b"")
        for args in (["encode", "empty"], ["encode", "-q", "-T", "list"], ["decode", "--dry-run", self.dir]):
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(b"tunefold-cli %s: no input found\n" % args[0].encode(), r.stderr)

    def test_a_missing_or_unfit_file_fails_in_every_command(self):
        # (arguments, the file's status)
        cases = [(["encode", "--json", "gone.wav"], "failed"), (["decode", "--json", "gone.mp3"], "failed"),
                 (["encode", "--json", "--dry-run", "gone.wav"], "would-fail"),
                 (["info", "--json", "gone.mp3"], "failed"), (["tag", "--json", "-t", "x", "gone.mp3"], "failed")]
        for args, status in cases:
            with self.subTest(args=args):
                r = run(*args, cwd=self.dir)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual([g["status"] for g in records(r.stdout) if "status" in g], [status])
                self.assertIn(args[-1], r.stderr.decode())
        # Audio of the other type asked for on standard output: a failure, not a quiet skip.
        r = run("decode", "-o", "-", "seed.wav", cwd=self.dir)
        self.assertEqual((r.returncode, r.stdout), (1, b""))
        self.assertIn(b"tunefold-cli decode: seed.wav: a .wav file is not converted here", r.stderr)

    def test_results_come_in_the_order_of_the_inputs(self):
        make_wav(self.dir / "long.wav", seconds=180)  # ends well after the others
        names = ["long.wav", "a.wav", "gone.wav", "b.wav", "x.mp3", "c.wav"]
        for n in ("a.wav", "b.wav", "c.wav"):
            self.wav(n)
        r = run("encode", "-j4", *names, cwd=self.dir)
        self.assertEqual([line.split()[1].rstrip(":") for line in r.stdout.decode().splitlines()], names)
        r = run("encode", "-j4", "--json", *names, cwd=self.dir)
        self.assertEqual([g["file"] for g in records(r.stdout)[:-1]], names)

    def test_names_that_are_not_utf8_are_told_apart_in_json(self):
        raw, escaped = self.wav(b"\xff.wav"), self.wav(b"\\xFF.wav")
        r = run("encode", "--json", "--dry-run", raw, escaped, cwd=self.dir)
        got = records(r.stdout)[:-1]
        self.assertEqual(len(got), 2)
        self.assertEqual(got[0]["file"], got[1]["file"])  # both shown as \xFF.wav
        self.assertEqual([bytes.fromhex(g["file_bytes"]) if "file_bytes" in g else None for g in got], [raw, None])
        self.assertEqual(bytes.fromhex(got[0]["output_bytes"]), raw[:-3] + b"mp3")
        self.assertNotIn("output_bytes", got[1])


class DryRun(Fixture):
    def test_dry_run_tells_and_touches_nothing(self):
        self.wav("a.wav"), self.wav("b.wav"), self.wav("c.mp3")
        (self.dir / "a.mp3").write_bytes(b"old")
        before = {p.name: (p.stat().st_mtime_ns, p.read_bytes()) for p in self.dir.iterdir()}
        r = run("encode", "--dry-run", "--json", "a.wav", "b.wav", "c.mp3", "gone.wav", cwd=self.dir)
        self.assertEqual(r.returncode, 1, r.stderr)  # a missing input, as the run would say
        got = records(r.stdout)
        self.assertEqual([(g["file"], g["status"], g["output"], g.get("replaces")) for g in got[:-1]], [
            ("a.wav", "would-encode", "a.mp3", True),
            ("b.wav", "would-encode", "b.mp3", False),
            ("c.mp3", "would-skip", None, None),
            ("gone.wav", "would-fail", None, None)])
        self.assertEqual(got[-1], {"command": "encode", "summary": {"done": 2, "failed": 1, "skipped": 1}})
        r = run("encode", "--dry-run", "-n", "a.wav", "b.wav", cwd=self.dir)
        self.assertEqual(r.stdout.decode().splitlines(),
                         ["would-skip a.wav: the output exists", "would-encode b.wav -> b.mp3"])
        r = run("decode", "--dry-run", "a.mp3", cwd=self.dir)  # its header is read: no audio
        self.assertEqual(r.stdout.decode(), 'would-fail a.mp3: "a.mp3" holds no MPEG audio\n')
        r = run("encode", "--dry-run", "b.wav", "-o", ".", cwd=self.dir)
        self.assertEqual(r.stdout.decode(), "would-encode b.wav -> ./b.mp3\n")
        (self.dir / "b.mp3").write_bytes(b"old")
        r = run("encode", "--dry-run", "b.wav", cwd=self.dir)
        self.assertEqual(r.stdout.decode(), "would-encode b.wav -> b.mp3 (replacing it)\n")
        os.remove(self.dir / "b.mp3")
        after = {p.name: (p.stat().st_mtime_ns, p.read_bytes()) for p in self.dir.iterdir()}
        self.assertEqual(after, before)
        # A batch that would be refused is refused as the run would be.
        os.symlink(self.dir / "a.wav", self.dir / "b.mp3")
        r = run("encode", "--dry-run", "a.wav", "b.wav", cwd=self.dir)
        self.assertEqual(r.returncode, 2)
        self.assertIn("refused", r.stderr.decode())


class DryRunChecks(Fixture):
    def test_a_dry_run_finds_what_the_run_finds(self):
        """Each input's header is read and the output's folder looked at, as the run does first."""
        unprivileged = as_unprivileged(self)
        os.chmod(self.dir, 0o777)
        (self.dir / "junk.wav").write_bytes(b"RIFF junk, no audio" * 10)
        make_wav(self.dir / "six.wav", channels=6)
        make_wav(self.dir / "low.wav", rate=22050)
        (self.dir / "locked").mkdir(mode=0o555)
        self.wav("locked/in.wav")
        os.chmod(self.dir / "locked", 0o555)
        # (arguments, what the run comes to)
        cases = [(["junk.wav"], "failed"), (["six.wav"], "failed"), (["locked/in.wav"], "failed"),
                 (["-r", "keep", "-b", "320", "low.wav"], "failed"),
                 (["-r", "keep", "--abr", "64", "low.wav"], "encoded")]
        would = {"failed": "would-fail", "encoded": "would-encode"}

        def encode(*args):
            r = subprocess.run([CLI, "encode", "--json", *args], capture_output=True, cwd=self.dir,
                               env=env_without_display(), preexec_fn=unprivileged, timeout=60)
            got = records(r.stdout)
            return r.returncode, got[0]["status"], got[0]["reason"]

        for args, status in cases:
            with self.subTest(args=args):
                dry, real = encode("--dry-run", *args), encode(*args)
                self.assertEqual(real[1], status, real)
                self.assertEqual(dry, (real[0], would[status], real[2]))
        self.assertEqual(sorted(p.name for p in self.dir.glob("*.mp3")), ["low.mp3"])
        # A folder to make where none can be.
        self.assertEqual(encode("--dry-run", "-o", "locked/new", "seed.wav"),
                         (1, "would-fail", "the folder cannot be written: Permission denied"))


class Force(Fixture):
    def test_a_write_protected_output_is_replaced_only_with_force(self):
        """Run as a user whom the permissions bind: root writes any file."""
        unprivileged = as_unprivileged(self)
        os.chmod(self.dir, 0o777)
        self.assertEqual(run("encode", "seed.wav", cwd=self.dir).returncode, 0)
        mp3 = (self.dir / "seed.mp3").read_bytes()
        (self.dir / "seed.wav").unlink()
        self.wav("seed.wav")
        share = self.dir / "share"
        share.mkdir(mode=0o777)
        os.chmod(share, 0o777)
        env = env_without_display(XDG_DATA_HOME=str(share))
        for command, source, output in (("encode", "seed.wav", "seed.mp3"), ("decode", "seed.mp3", "seed.wav")):
            with self.subTest(command=command):
                if command == "decode":
                    (self.dir / "seed.mp3").write_bytes(mp3)
                    os.chmod(self.dir / "seed.mp3", 0o444)
                target = self.dir / output
                target.write_bytes(b"protected") if command == "encode" else None
                before = target.read_bytes()
                os.chmod(target, 0o444)

                def tool(*options):
                    return subprocess.run([CLI, command, *options, source], capture_output=True, cwd=self.dir,
                                          env=env, preexec_fn=unprivileged, timeout=60)

                # (options, exit status, the output's status, replaced)
                for options, code, status, replaced in ((["--dry-run"], 1, "would-fail", False), ([], 1, "failed", False),
                                                        (["--dry-run", "-f"], 0, "would-" + command, False),
                                                        (["--force"], 0, command + "d", True)):
                    r = tool("--json", *options)
                    got = records(r.stdout)[0]
                    self.assertEqual((r.returncode, got["status"]), (code, status), r.stderr)
                    if code:
                        self.assertIn("the output is write-protected: Permission denied", got["reason"])
                        self.assertIn(source, r.stderr.decode())
                    self.assertEqual(target.read_bytes() != before, replaced)
                self.assertEqual(target.stat().st_mode & 0o777, 0o444)  # the replaced file's permissions
        r = run("encode", "-n", "-f", "seed.wav", cwd=self.dir)
        self.assertEqual(r.returncode, 2)


class Edges(Fixture):
    def test_json_records_share_one_schema(self):
        self.wav("a.wav")
        r = run("encode", "--json", "a.wav", "gone.wav", "x.mp3", cwd=self.dir)
        got = records(r.stdout)
        for record in got[:-1]:
            self.assertEqual(set(record), {"command", "file", "status", "output", "reason"})
            self.assertEqual(record["command"], "encode")
        self.assertEqual(sorted((g["file"], g["status"], g["output"], g["reason"] is None) for g in got[:-1]),
                         [("a.wav", "encoded", "a.mp3", True), ("gone.wav", "failed", None, False),
                          ("x.mp3", "skipped", None, False)])
        self.assertEqual(got[-1], {"command": "encode", "summary": {"done": 1, "failed": 1, "skipped": 1}})

    def test_no_clobber_keeps_an_output_that_appears_during_the_run(self):
        make_wav(self.dir / "long.wav", seconds=240)
        p = subprocess.Popen([CLI, "encode", "-n", "--json", "long.wav"], cwd=self.dir, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=env_without_display())
        # The file appears once the output is being written (an open file in the folder that
        # is not the input), after the check at the start.
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and p.poll() is None:
            try:
                held = [os.readlink("/proc/%d/fd/%s" % (p.pid, fd)) for fd in os.listdir("/proc/%d/fd" % p.pid)]
            except OSError:
                held = []
            if any(h.startswith(str(self.dir)) and not h.endswith("long.wav") for h in held):
                break
            time.sleep(0.01)
        (self.dir / "long.mp3").write_bytes(b"made meanwhile")
        out, err = p.communicate(timeout=120)
        self.assertEqual(p.returncode, 0, err)
        self.assertEqual(records(out)[0]["status"], "skipped")
        self.assertEqual((self.dir / "long.mp3").read_bytes(), b"made meanwhile")
        self.assertEqual(sorted(os.listdir(self.dir)), ["long.mp3", "long.wav", "seed.wav"])

    def test_stale_parts_of_a_dead_run_are_removed(self):
        self.wav("a.wav")
        for name in (".a.tfpart-9x2kq.mp3", ".other.tfpart-9x2kq.mp3"):
            (self.dir / name).write_bytes(b"left by a run that died")
        self.assertEqual(run("encode", "a.wav", cwd=self.dir).returncode, 0)
        self.assertEqual(sorted(os.listdir(self.dir)), [".other.tfpart-9x2kq.mp3", "a.mp3", "a.wav", "seed.wav"])

    def test_a_full_disk_is_named(self):
        if not shutil.which("unshare"):
            self.skipTest("SKIP: no unshare to mount a small file system")
        script = 'mount -t tmpfs -o size=64k tmpfs "$1" && exec "$2" encode -o "$1" "$3"'
        small = self.dir / "small"
        small.mkdir()
        make_wav(self.dir / "ten.wav", seconds=10)
        r = subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", small, CLI, self.dir / "ten.wav"],
                           capture_output=True, env=env_without_display(), timeout=120)
        if b"mount" in r.stderr and r.returncode != 1:
            self.skipTest("SKIP: a private file system cannot be mounted here: %s" % r.stderr.decode())
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("No space left on device", r.stderr.decode())
        self.assertNotIn("Unknown error", r.stderr.decode())

    def test_stored_settings_count_only_with_settings(self):
        config = self.dir / "config"
        config.mkdir()
        env = env_without_display(XDG_CONFIG_HOME=str(config))
        (config / "tunefold.ini").write_text("[Options]\nCodieren=1\nCodieren2=1\n")  # 32 kbit/s, 22 kHz
        # (options, bitrate, rate)
        cases = [([], 128000, 44100), (["--settings"], 32000, 22050), (["--settings", "-b", "64"], 64000, 22050),
                 (["--settings", "-r", "44"], 32000, 44100), (["--sett", "-V", "4"], None, 22050)]
        for options, bitrate, rate in cases:
            with self.subTest(options=options):
                r = run("encode", *options, "seed.wav", cwd=self.dir, env=env)
                self.assertEqual(r.returncode, 0, r.stderr)
                mpeg = records(run("info", "--json", "seed.mp3", cwd=self.dir).stdout)[0]["mpeg"]
                self.assertEqual((mpeg["bitrate"] if bitrate else None, mpeg["sample_rate"]), (bitrate, rate))
        # A stored value that is no number is named where it is read, and an option steps past it.
        (config / "tunefold.ini").write_text("[Options]\nCodieren=abc\nCodieren2=2\n")
        self.assertEqual(run("encode", "seed.wav", cwd=self.dir, env=env).returncode, 0)
        r = run("encode", "--settings", "seed.wav", cwd=self.dir, env=env)
        self.assertEqual(r.returncode, 1)
        self.assertIn(str(config / "tunefold.ini"), r.stderr.decode())
        self.assertIn("--bitrate", r.stderr.decode())
        r = run("encode", "--settings", "-b", "128", "seed.wav", cwd=self.dir, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_progress_fits_the_terminal(self):
        make_wav(self.dir / "seed.wav", seconds=8)  # long enough for the bar to be drawn
        self.seed = (self.dir / "seed.wav").read_bytes()
        os.remove(self.dir / "seed.wav")
        for i in range(8):
            self.wav("a rather long name for a recording, take %d.wav" % i)
        leader, follower = pty.openpty()
        fcntl.ioctl(follower, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        p = subprocess.Popen([CLI, "encode", "-j8", self.dir], stdout=subprocess.DEVNULL, stderr=follower,
                             env=env_without_display())
        os.close(follower)
        shown = b""
        while True:
            ready, _, _ = select.select([leader], [], [], 60)
            try:
                chunk = os.read(leader, 65536) if ready else b""
            except OSError:
                chunk = b""
            if not chunk:
                break
            shown += chunk
        os.close(leader)
        self.assertEqual(p.wait(timeout=60), 0)
        bars = [part for part in shown.split(b"\r\x1b[K") if part.startswith(b"[")]
        self.assertTrue(bars, shown)
        for bar in bars:
            self.assertLess(len(bar.decode()), 80, bar)


class Completion(unittest.TestCase):
    def complete(self, words, cwd):
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tunefold_cli; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        r = subprocess.run(["bash", "-c", script, "bash", COMPLETION, *words], capture_output=True, text=True,
                           cwd=cwd, env=dict(os.environ, PATH="%s:%s" % (os.path.dirname(CLI), os.environ["PATH"])))
        self.assertEqual(r.returncode, 0, r.stderr)
        return sorted(line for line in r.stdout.splitlines() if line)

    def test_completion(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name in ("my song.wav", "my song.mp3", "list.m3u", "list.m3u8", "notes.txt"):
                Path(tmp, name).write_bytes(b"")
            Path(tmp, "sub dir").mkdir()
            cases = [
                (["tunefold-cli", "encode", "my"], ["my song.wav"]),
                (["tunefold-cli", "decode", "my"], ["my song.mp3"]),
                (["tunefold-cli", "encode", ""], ["list.m3u", "list.m3u8", "my song.wav", "sub dir"]),
                (["tunefold-cli", "info", "my"], ["my song.mp3"]),
                # bash splits --option=value into three words
                (["tunefold-cli", "encode", "--bitrate", "=", "1"], ["112", "128", "144", "16", "160", "192"]),
                (["tunefold-cli", "encode", "--rate", "="], ["22", "44", "keep"]),
                (["tunefold-cli", "encode", "--vbr-quality", ""], [str(q) for q in range(10)]),
                (["tunefold-cli", "encode", "-b", "4"], ["40", "48"]),
                (["tunefold-cli", "tag", "--genre", "Acid"], ["Acid", "Acid Jazz", "Acid Punk"]),
                (["tunefold-cli", "tag", "--genre", "=", "Acid"], ["Acid", "Acid Jazz", "Acid Punk"]),
                (["tunefold-cli", "encode", "--dry"], ["--dry-run"]),
                (["tunefold-cli", "gen"], ["genres"]),
                (["tunefold-cli", "genres", "--"], ["--help"]),
                (["tunefold-cli", "tag", "-n", ""], []),  # a track number: no file
                (["tunefold-cli", "encode", "--", "--"], []),  # names only, after --
                (["tunefold-cli", "encode", "--for"], ["--force"]),
                (["tunefold-cli", "encode", "--sett"], ["--settings"]),
            ]
            for words, expected in cases:
                with self.subTest(words=words):
                    self.assertEqual(self.complete(words, tmp), expected)


if __name__ == "__main__":
    unittest.main(verbosity=2)
