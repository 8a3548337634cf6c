#!/usr/bin/env python3
"""Whole and mutated copies of every kind of file the program accepts, through two builds' bench_lengthcheck.

Makes a 10 s tone of each kind (Debian's ffmpeg, mpcenc for Musepack, a ProTracker module written byte by byte),
then copies of it: whole, whole with other bytes after it (noise, a second file), whole video with audio shorter
than the picture, and cut to random shares of its bytes. Runs the older and the newer build's bench_lengthcheck on
the same folder and counts, per kind, whole files that newly fail and cut files that newly pass.

    fuzz.py <work folder> <old bench_lengthcheck> <old Resources> <new bench_lengthcheck> <new Resources> [seed]

The files and the older build's results are kept in the work folder and used again; "-" as the newer build only
makes them.
"""
import json
import os
import random
import subprocess
import sys

TONE = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=10"]
PICTURE = ["-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=10"]
PAL_PICTURE = ["-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=10"]  # MXF, GXF and DV take no other
# The picture of the kinds named after a size: those of real videos
SIZED_PICTURES = {"320": ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=10"],
                  "640": ["-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=10"]}
SHORT = ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=5"]

# label, extension, arguments after the inputs, with a moving picture
KINDS = [
    ("wma", "wma", ["-c:a", "wmav2"], False),
    ("wmv", "wmv", ["-c:v", "wmv2", "-c:a", "wmav2"], True),
    ("asf", "asf", ["-c:a", "wmav1"], False),
    ("avi", "avi", ["-c:a", "libmp3lame"], False),
    ("avi-video", "avi", ["-c:v", "mpeg4", "-c:a", "libmp3lame"], True),
    ("avi-video-320", "avi", ["-c:v", "mpeg4", "-c:a", "libmp3lame"], True),
    ("avi-video-640", "avi", ["-c:v", "mpeg4", "-c:a", "libmp3lame"], True),
    ("wmv-640", "wmv", ["-c:v", "wmv2", "-c:a", "wmav2"], True),
    ("flv-640", "flv", ["-c:v", "flv", "-c:a", "libmp3lame"], True),
    ("avi-pcm", "avi", ["-c:a", "pcm_s16le"], False),
    ("sox", "sox", [], False),
    ("caf", "caf", ["-c:a", "pcm_s16be"], False),
    ("caf-alac", "caf", ["-c:a", "alac"], False),
    ("w64", "w64", [], False),
    ("w64-adpcm", "w64", ["-c:a", "adpcm_ms"], False),
    ("voc", "voc", ["-c:a", "pcm_s16le"], False),
    ("mmf", "mmf", ["-c:a", "adpcm_yamaha"], False),
    ("au", "au", [], False),
    ("tta", "tta", [], False),
    ("wav", "wav", [], False),
    ("wav-adpcm", "wav", ["-c:a", "adpcm_ms"], False),
    ("aiff", "aiff", [], False),
    ("flac", "flac", [], False),
    ("wv", "wv", [], False),
    ("mp3", "mp3", ["-c:a", "libmp3lame"], False),
    ("mp3-cbr-noframecount", "mp3", ["-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0"], False),
    ("mp3-vbr-noframecount", "mp3", ["-c:a", "libmp3lame", "-q:a", "2", "-write_xing", "0"], False),
    ("mkv", "mkv", ["-c:a", "flac"], False),
    ("mkv-video", "mkv", ["-c:v", "mpeg4", "-c:a", "libvorbis"], True),
    ("webm", "webm", ["-c:a", "libopus"], False),
    ("m4a", "m4a", ["-c:a", "aac", "-movflags", "+faststart"], False),
    ("mp4", "mp4", ["-c:a", "aac"], False),
    ("mp4-video", "mp4", ["-c:v", "mpeg4", "-c:a", "aac", "-movflags", "+faststart"], True),
    ("mov", "mov", ["-c:a", "pcm_s16be", "-movflags", "+faststart"], False),
    ("3gp", "3gp", ["-c:a", "aac", "-ar", "16000", "-ac", "1"], False),
    ("flv", "flv", ["-c:a", "libmp3lame"], False),
    ("flv-video", "flv", ["-c:v", "flv", "-c:a", "libmp3lame"], True),
    ("rm", "rm", ["-c:a", "ac3"], False),
    ("mxf", "mxf", ["-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000"], True),
    ("gxf", "gxf", ["-c:v", "mpeg2video", "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "1"], True),
    ("aac", "aac", ["-c:a", "aac"], False),
    ("ac3", "ac3", [], False),
    ("eac3", "eac3", [], False),
    ("mp2", "mp2", ["-c:a", "mp2"], False),
    ("mpg", "mpg", ["-c:a", "mp2"], False),
    ("ts", "ts", ["-c:a", "mp2"], False),
    ("ogg", "ogg", ["-c:a", "libvorbis"], False),
    ("ogg-opus", "ogg", ["-c:a", "libopus"], False),
    ("dv", "dv", ["-s", "720x576", "-r", "25", "-pix_fmt", "yuv420p", "-c:a", "pcm_s16le", "-ar", "48000"], True),
]


def ffmpeg(args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + args, check=True)


def protracker(sample_bytes):
    """A module of one pattern playing its one sample, as tests/run/IntakeToOutputTest.cpp writes it."""
    words = sample_bytes // 2
    m = b"Square".ljust(20, b"\0")
    m += b"\0" * 22 + bytes([words >> 8, words & 0xFF, 0, 64, 0, 0, words >> 8, words & 0xFF])
    for _ in range(30):
        m += b"\0" * 22 + bytes([0, 0, 0, 0, 0, 0, 0, 1])
    m += bytes([1, 127]) + b"\0" * 128 + b"M.K."
    pattern = bytearray(64 * 16)
    pattern[0:4] = bytes([0x01, 0xAC, 0x10, 0x00])
    return m + bytes(pattern) + bytes((0x40 if (i // 32) % 2 == 0 else 0xC0) for i in range(sample_bytes))


def make_bases(folder):
    bases = {}
    for label, ext, args, video in KINDS:
        path = os.path.join(folder, "base-%s.%s" % (label, ext))
        picture = PAL_PICTURE if ext in ("mxf", "gxf", "dv") else SIZED_PICTURES.get(label[-3:], PICTURE)
        extra = ["-ac", "2"] if ext != "3gp" else []
        ffmpeg((picture if video else []) + TONE + extra + args + [path])
        bases[label] = (path, ext, "whole")
        if video:
            # audio that ends early or begins late, where the muxer takes it (DV does not)
            short = os.path.join(folder, "base-%s-shortaudio.%s" % (label, ext))
            late = os.path.join(folder, "base-%s-lateaudio.%s" % (label, ext))
            for name, path, inputs in (("-shortaudio", short, picture + SHORT),
                                       ("-lateaudio", late, picture + ["-itsoffset", "3"] + SHORT
                                        + ["-map", "0", "-map", "1"])):
                try:
                    ffmpeg(inputs + extra + args + [path])
                    bases[label + name] = (path, ext, "whole")
                except subprocess.CalledProcessError:
                    pass
    wav = os.path.join(folder, "mpc-source.wav")
    ffmpeg(TONE + ["-ac", "2", wav])
    mpc = os.path.join(folder, "base-mpc.mpc")
    subprocess.run(["mpcenc", "--silent", "--overwrite", wav, mpc], check=True)
    os.remove(wav)
    bases["mpc"] = (mpc, "mpc", "whole")
    module = os.path.join(folder, "base-module.mod")
    with open(module, "wb") as f:
        f.write(protracker(16384))
    bases["module"] = (module, "mod", "whole")
    return bases


def mutate(folder, bases, rng):
    """Writes the copies into folder; returns {file name: (kind, shape)}."""
    made = {}
    second = open(bases["mp3"][0], "rb").read()
    for kind, (path, ext, _) in sorted(bases.items()):
        data = open(path, "rb").read()
        copies = [("whole", data), ("whole+noise", data + rng.randbytes(rng.choice([300_000, 1_000_000])))]
        if ext in ("mp3", "aac", "mp2", "ac3"):
            copies.append(("whole+second file", data + second))
        for i in range(5):
            share = rng.choice([rng.uniform(0.3, 0.97), rng.uniform(0.97, 0.995)])
            copies.append(("cut %.1f %%" % (share * 100), data[: int(len(data) * share)]))
        for n, (shape, bytes_) in enumerate(copies):
            name = "%s %02d.%s" % (kind, n, ext)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(bytes_)
            made[name] = (kind, "cut" if shape.startswith("cut") else "whole", shape)
    return made


def run(tool, resources, folder):
    out = subprocess.run([tool, folder, resources], check=True, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        fields = line.split("\t")
        values = dict(f.split("=", 1) for f in fields[1:6])
        rows[fields[0]] = (values, fields[6] if len(fields) > 6 else "")
    return rows


def main():
    work, old_tool, old_res, new_tool, new_res = sys.argv[1:6]
    rng = random.Random(int(sys.argv[6]) if len(sys.argv) > 6 else 43)
    bases_dir = os.path.join(work, "bases")
    files = os.path.join(work, "files")
    os.makedirs(bases_dir, exist_ok=True)
    os.makedirs(files, exist_ok=True)
    # The files and the older build's lines are kept in the work folder, so that a newer build can be measured
    # against the same ones again.
    made_json = os.path.join(work, "made.json")
    before_json = os.path.join(work, "before.json")
    if os.path.exists(made_json):
        made = {k: tuple(v) for k, v in json.load(open(made_json)).items()}
    else:
        made = mutate(files, make_bases(bases_dir), rng)
        json.dump(made, open(made_json, "w"))
    if os.path.exists(before_json):
        before = {k: tuple(v) for k, v in json.load(open(before_json)).items()}
    else:
        before = run(old_tool, old_res, files)
        json.dump(before, open(before_json, "w"))
    if new_tool == "-":
        return
    after = run(new_tool, new_res, files)
    per_kind = {}
    problems = []
    for name, (kind, whole_or_cut, shape) in sorted(made.items()):
        b, a = before[name][0], after[name][0]
        k = per_kind.setdefault(kind, {"files": 0, "whole_fail_before": 0, "whole_fail_after": 0,
                                       "cut_pass_before": 0, "cut_pass_after": 0, "whole_newly_failing": 0,
                                       "cut_newly_passing": 0})
        k["files"] += 1
        if whole_or_cut == "whole":
            fb, fa = b["converted"] != "1", a["converted"] != "1"
            k["whole_fail_before"] += fb
            k["whole_fail_after"] += fa
            if fa and not fb:
                k["whole_newly_failing"] += 1
                problems.append("whole newly failing: %s (%s): %s" % (name, shape, after[name][1]))
        else:
            pb, pa = b["trashed"] == "1", a["trashed"] == "1"
            k["cut_pass_before"] += pb
            k["cut_pass_after"] += pa
            if pa and not pb:
                k["cut_newly_passing"] += 1
                problems.append("cut newly passing: %s (%s) expected %s output %s" %
                                (name, shape, a["expected"], a["output"]))
    print("%-28s %5s  %-21s %-21s %s" % ("kind", "files", "whole failing b->a", "cut trashed b->a",
                                         "newly: whole failing / cut passing"))
    total = {}
    for kind, k in sorted(per_kind.items()):
        for key, value in k.items():
            total[key] = total.get(key, 0) + value
        print("%-28s %5d  %8d -> %-8d %8d -> %-8d %d / %d" % (kind, k["files"], k["whole_fail_before"],
              k["whole_fail_after"], k["cut_pass_before"], k["cut_pass_after"], k["whole_newly_failing"],
              k["cut_newly_passing"]))
    print("%-28s %5d  %8d -> %-8d %8d -> %-8d %d / %d" % ("all", total["files"], total["whole_fail_before"],
          total["whole_fail_after"], total["cut_pass_before"], total["cut_pass_after"],
          total["whole_newly_failing"], total["cut_newly_passing"]))
    for p in problems:
        print(p)
    for name in sorted(made):
        print("%s | before %s | after %s | %s" % (name, before[name][0], after[name][0], after[name][1]))


if __name__ == "__main__":
    main()
