#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.

A handful of small valid and near-valid inputs per target: the audio is a generated tone (WAV by
Python's wave module, MP3 by the lame command-line encoder), the rest is written out here. Run it
again after changing it; the files it writes are committed.
"""
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def tone_pcm(seconds, rate, channels, width):
    frames = bytearray()
    for i in range(int(seconds * rate)):
        value = math.sin(2 * math.pi * 440 * i / rate) * 0.5
        if width == 1:
            sample = struct.pack("<B", int(128 + value * 127))
        else:
            sample = struct.pack("<h", int(value * 32767))
        frames += sample * channels
    return bytes(frames)


def wav(seconds=0.02, rate=8000, channels=1, width=2):
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(tone_pcm(seconds, rate, channels, width))
    return out.getvalue()


def riff(chunks):
    body = b"WAVE" + b"".join(
        tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"") for tag, data in chunks
    )
    return b"RIFF" + struct.pack("<I", len(body)) + body


def fmt(format_tag, channels, rate, bits):
    block = channels * bits // 8
    return struct.pack("<HHIIHH", format_tag, channels, rate, rate * block, block, bits)


def mp3(*lame_args, seconds=0.1, rate=8000):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "in.wav")
        target = os.path.join(tmp, "out.mp3")
        with open(source, "wb") as f:
            f.write(wav(seconds, rate))
        subprocess.run(["lame", "--quiet", *lame_args, source, target], check=True)
        with open(target, "rb") as f:
            return f.read()


def id3v1(title, artist, album, year, comment, track, genre):
    def field(text, size):
        return text.encode("latin-1")[:size].ljust(size, b"\0")

    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4)
            + field(comment, 28) + b"\0" + bytes([track, genre]))


def id3v2(payload):
    size = len(payload)
    syncsafe = bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    return b"ID3\x03\x00\x00" + syncsafe + payload


def inflating(size):
    """zlib data that inflates to size bytes of one letter, made in pieces."""
    packer = zlib.compressobj(9)
    piece = b"a" * (1 << 20)
    data = b"".join(packer.compress(piece) for _ in range(size // len(piece)))
    return data + packer.flush()


def seeds():
    plain_mp3 = mp3("-b", "8", "-m", "m", "-t")  # frames only, no Info frame
    info_mp3 = mp3("-b", "16", "-m", "m")  # with the encoder's Info frame
    tag = id3v1("Hello, World", "Artist \xe4", "Album", "1999", "Comment", 7, 17)
    tone = wav()
    stereo8 = wav(channels=2, width=1)
    extra_chunk = riff([(b"fmt ", fmt(1, 1, 8000, 16)), (b"LIST", b"INFOISFT\x03\0\0\0ab\0"),
                        (b"data", tone_pcm(0.01, 8000, 1, 2))])
    float32 = riff([(b"fmt ", fmt(3, 1, 8000, 32) + b"\0\0"), (b"data", struct.pack("<8f", *[0.25] * 8))])
    header_only = riff([(b"fmt ", fmt(1, 1, 8000, 16)), (b"data", b"")])
    truncated_wav = tone[:60]
    long_data = tone[:40] + struct.pack("<I", 0x7FFFFFF0) + tone[44:120]  # data size past the end

    mp3_inputs = {
        "frames.mp3": plain_mp3,
        "info-frame.mp3": info_mp3,
        "id3v1.mp3": plain_mp3 + tag,
        "id3v2-id3v1.mp3": id3v2(b"TIT2\0\0\0\x06\0\0\0Title") + plain_mp3 + tag,
        "tag-only.mp3": tag,
        "cut-frame.mp3": plain_mp3[: len(plain_mp3) // 2 + 3],
        "junk-before-sync.mp3": b"\xff\xe0junk\0\0" + plain_mp3,
    }
    wav_inputs = {
        "tone.wav": tone,
        "stereo-8bit.wav": stereo8,
        "list-chunk.wav": extra_chunk,
        "float32.wav": float32,
        "header-only.wav": header_only,
        "cut.wav": truncated_wav,
        "data-past-end.wav": long_data,
    }

    yield "fuzz_mp3info", mp3_inputs
    yield "fuzz_audioopen", {**mp3_inputs, **wav_inputs}

    yield "fuzz_waveopen", {**wav_inputs, "mp3-as-wav": plain_mp3}

    frame = lambda fid, payload, flags=0: fid + struct.pack(">IH", len(payload), flags) + payload
    cover = frame(b"APIC", b"\0image/png\0\x03\0" + bytes(range(64)))
    v24 = b"ID3\x04" + id3v2(frame(b"TIT2", b"\x03Title") + frame(b"TDRC", b"\x001999") + b"\0" * 10)[4:]
    yield "fuzz_tagread", {
        "id3v2-id3v1.mp3": id3v2(b"TIT2\0\0\0\x06\0\0\0Title") + plain_mp3 + tag,
        "id3v2.4.mp3": v24 + plain_mp3,
        "cover-genre.mp3": id3v2(frame(b"TCON", b"\0(17)") + cover + frame(b"TRCK", b"\x004/12") + b"\0" * 32)
        + plain_mp3,
        "unsynchronised.mp3": b"ID3\x03\x00\x80" + id3v2(frame(b"TIT2", b"\0a\xff\0b") + b"\0" * 8)[6:]
        + plain_mp3,
        "compressed.mp3": id3v2(frame(b"TIT2", struct.pack(">I", 6) + zlib.compress(b"\0Title"), 0x0080)
                                + b"\0" * 8) + plain_mp3,
        "size-past-end.mp3": b"ID3\x03\x00\x00\x7f\x7f\x7f\x7f" + plain_mp3,
        # A title that inflates to 64 MiB: kept as it is, never inflated.
        "inflates.mp3": id3v2(frame(b"TIT2", struct.pack(">I", 64 << 20) + inflating(64 << 20), 0x0080)
                              + frame(b"TPE1", b"\0Artist")) + plain_mp3,
        # The flag of an extended header without one; UTF-16 without a byte order mark; a
        # zero-size frame first; a frame TagLib no longer reads (RVAD) between the rest.
        "odd-frames.mp3": b"ID3\x03\x00\x40" + id3v2(frame(b"TPOS", b"") + frame(b"TALB", b"\x01A\0l\0b\0")
                                                    + frame(b"RVAD", b"\x03\x10" + b"\0" * 8)
                                                    + frame(b"TIT2", b"\0Title") + b"\0" * 16)[6:] + plain_mp3,
        "info-list.wav": riff([(b"fmt ", fmt(1, 1, 8000, 16)), (b"data", tone_pcm(0.01, 8000, 1, 2)),
                               (b"LIST", b"INFOINAM\x06\0\0\0Title\0IART\x03\0\0\0ab\0\0")]),
        "id3-chunk.wav": riff([(b"fmt ", fmt(1, 1, 8000, 16)), (b"data", tone_pcm(0.01, 8000, 1, 2)),
                               (b"id3 ", id3v2(b"TIT2\0\0\0\x06\0\0\0Title"))]),
    }

    yield "fuzz_projectfile", {
        "crlf.klt": b"/home/u/a.mp3\r\n/home/u/Music/Hello, World.wav\r\n",
        "extended.m3u": b"#EXTM3U\n#EXTINF:12,Artist - Title\n/music/a.mp3\n\nrelative/b.wav",
        "cr-and-mixed.klt": b"a\rb\r\n\n\rc\r",
        "utf8-bom.m3u": b"\xef\xbb\xbf/m/Gr\xc3\xb6\xc3\x9fe.wav\r\n/m/\xe6\x97\xa5\xe6\x9c\xac.mp3\r\n",
        "bom-twice.klt": b"\xef\xbb\xbf\xef\xbb\xbf/a.mp3\r\n",
        # Windows-1252 behind a byte order mark: the first line is the mark's three characters
        # and "/", which names no file even though "/" does.
        "bom-windows-1252.klt": b"\xef\xbb\xbf/\n\xe9\r\n",
        "windows-1252.klt": b"C:\\M\xfcsik\\\x80 \x93hi\x94.mp3\r\n\x81\x8d\x8f\x90\x9d\r\n",
        "nul.klt": b"a\0b\r\n\0\r\n",
        "utf8-edges.klt": b"\xef\xbf\xbf\xef\xbf\xbe\r\n\xf4\x8f\xbf\xbf\r\n\xed\x9f\xbf\r\n",
        "utf8-surrogate.klt": b"ok\r\n\xed\xa0\x80\r\n",
        "utf8-overlong.klt": b"\xc0\xaf\r\n",
        "utf8-above-max.klt": b"\xf4\x90\x80\x80\r\n",
        "utf8-cut.klt": b"a\r\n\xe2\x82",
        "empty.klt": b"",
    }


def main():
    if shutil.which("lame") is None:
        sys.exit("make_corpus.py: the lame encoder is needed (Debian package lame)")
    for target, files in seeds():
        folder = os.path.join(CORPUS, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        print(f"{folder}: {len(files)} files, {sum(map(len, files.values()))} bytes")


if __name__ == "__main__":
    main()
