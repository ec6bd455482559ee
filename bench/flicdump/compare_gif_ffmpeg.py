#!/usr/bin/python3
"""GIF size and exactness side by side: `flicdump --gif` against `ffmpeg -i FILE OUT.gif`.

    bench/flicdump/compare_gif_ffmpeg.py [BUILD_DIR] [--out FILE]

The files: a.fli (from ../shared/samples when present), the demo animations (BUILD_DIR/demo),
the generated animations of the decoding benchmark (bench_flic --write-files) and the forms
other decoders get wrong (awkward_flics). Each GIF is read back with Pillow and every frame
compared, as a viewer shows it, with flicdump's record of frames 1..n: "exact" when the GIF
has those frames and every pixel has the record's colour. The durations are the sums of the
frame delays. Prints a Markdown table (or writes it to FILE), as the README's flicdump
section shows it. Needs ffmpeg and Debian's python3-pil.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def file_duration(flicdump, path):
    """Frames 1..n in seconds, timed as the players time them (0 is one jiffy)."""
    info = subprocess.run([flicdump, "--info", path], capture_output=True, text=True,
                          check=True).stdout.splitlines()
    fli = any(line.startswith("type ") and "(FLI)" in line for line in info)
    speed = next(int(line.split()[1]) for line in info if line.startswith("speed "))
    total = 0.0
    for line in info:
        words = line.split()
        if words[0] != "frame":
            continue
        own = int(words[words.index("delay") + 1])
        delay = speed if fli or own == 0 else own
        total += (delay / 70.0 if fli else delay / 1000.0) or 1 / 70.0
    return total


def records(flicdump, path, tmp):
    """flicdump's frames 1..n as RGB pictures, and the image size."""
    out = os.path.join(tmp, "records")
    subprocess.run([flicdump, path, out], check=True)
    with open(path, "rb") as f:
        head = f.read(12)
    width, height = int.from_bytes(head[8:10], "little"), int.from_bytes(head[10:12], "little")
    area = width * height
    data = open(out, "rb").read()
    pictures = []
    for at in range(0, len(data), 768 + area):
        palette = data[at:at + 768]
        indices = data[at + 768:at + 768 + area]
        pictures.append(b"".join(palette[3 * i:3 * i + 3] for i in indices))
    return pictures


def gif_frames(path):
    """The frames as a viewer shows them, and the sum of the delays in seconds."""
    im = Image.open(path)
    frames, duration = [], 0
    for i in range(im.n_frames):
        im.seek(i)
        frames.append(im.convert("RGB").tobytes())
        duration += im.info.get("duration", 0)
    return frames, duration / 1000.0


def exactness(frames, wanted):
    """Whether frames 1..n are there with every colour right, and what else the GIF holds."""
    notes = []
    wrong = sum(1 for a, b in zip(frames, wanted) if a != b)
    if wrong:
        notes.append("%d of %d frames differ" % (wrong, min(len(frames), len(wanted))))
    if len(frames) < len(wanted):
        notes.append("%d frame%s missing" % (len(wanted) - len(frames),
                                             "" if len(wanted) - len(frames) == 1 else "s"))
    elif len(frames) > len(wanted):
        notes.append("%d frame%s more" % (len(frames) - len(wanted),
                                          "" if len(frames) - len(wanted) == 1 else "s"))
    return "yes" if not notes else "no: " + ", ".join(notes)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", help="write the table here instead of standard output")
    args = parser.parse_args()
    flicdump = os.path.join(args.build, "flicdump")
    bench_flic = os.path.join(args.build, "bench", "flic", "bench_flic")
    awkward = os.path.join(args.build, "bench", "flicdump", "awkward_flics")
    for tool in (flicdump, bench_flic, awkward):
        if not os.access(tool, os.X_OK):
            sys.exit("compare_gif_ffmpeg: needs %s (cmake --build)" % tool)
    if shutil.which("ffmpeg") is None:
        sys.exit("compare_gif_ffmpeg: needs ffmpeg")

    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        generated = os.path.join(tmp, "files")
        os.mkdir(generated)
        subprocess.run([bench_flic, "--write-files", generated], check=True)
        subprocess.run([awkward, generated], check=True)
        paths = []
        sample = os.path.join(ROOT, "..", "shared", "samples", "a.fli")
        if os.path.exists(sample):
            paths.append(("a.fli", sample))
        demo = os.path.join(args.build, "demo")
        if os.path.isdir(demo):
            paths += [(f, os.path.join(demo, f)) for f in sorted(os.listdir(demo))]
        paths += [(f, os.path.join(generated, f)) for f in sorted(os.listdir(generated))]
        for name, path in paths:
            ours_gif = os.path.join(tmp, "ours.gif")
            theirs_gif = os.path.join(tmp, "ffmpeg.gif")
            subprocess.run([flicdump, "--gif", ours_gif, path], check=True)
            subprocess.run(["ffmpeg", "-nostdin", "-v", "quiet", "-y", "-i", path, theirs_gif],
                           check=True)
            wanted = records(flicdump, path, tmp)
            ours, ours_time = gif_frames(ours_gif)
            theirs, theirs_time = gif_frames(theirs_gif)
            row = (name, len(wanted), os.path.getsize(ours_gif), os.path.getsize(theirs_gif),
                   exactness(ours, wanted), exactness(theirs, wanted),
                   file_duration(flicdump, path), ours_time, theirs_time)
            rows.append(row)
            print("%-28s ours %9d  ffmpeg %9d  %s / %s" % (name, row[2], row[3], row[4], row[5]),
                  file=sys.stderr)

    version = subprocess.run(["ffmpeg", "-version"], capture_output=True,
                             text=True).stdout.splitlines()[0].split(" Copyright")[0]
    lines = [
        "Compared with %s." % version,
        "",
        "| file | frames | ours: bytes | ffmpeg: bytes | ours / ffmpeg | ours exact | "
        "ffmpeg exact | duration: file | ours | ffmpeg |",
        "|---|---:|---:|---:|---:|---|---|---:|---:|---:|",
    ]
    for name, frames, ours, theirs, ours_ok, theirs_ok, want, ours_t, theirs_t in rows:
        lines.append("| %s | %d | %d | %d | %.2f | %s | %s | %.2f s | %.2f s | %.2f s |" % (
            name, frames, ours, theirs, ours / theirs, ours_ok, theirs_ok, want, ours_t,
            theirs_t))
    table = "\n".join(lines) + "\n"
    if args.out:
        with open(args.out, "w") as f:
            f.write(table)
    else:
        sys.stdout.write(table)


if __name__ == "__main__":
    main()
