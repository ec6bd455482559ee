#!/usr/bin/python3
"""GIF size, exactness and time side by side: `flicdump --gif` against `ffmpeg -i FILE OUT.gif`,
and against `gifsicle -O3` run on our GIF.

    bench/flicdump/compare_gif_ffmpeg.py [BUILD_DIR] [--out FILE] [--runs N]

The files: a.fli (from ../shared/samples when present), the demo animations (BUILD_DIR/demo),
the generated animations of the decoding benchmark (bench_flic --write-files) and the awkward
forms (awkward_flics). Each GIF is read back with Pillow and each of its frames compared, as
a viewer shows it, with flicdump's record of the frame the file shows: "exact" when the GIF's frames
are the file's pictures in play order, in every pixel's colour, each shown less than 1/50 s
after the file shows it, and the GIF lasts the file's time within 1/100 s. The durations are the sums of the delays. Our
export and ffmpeg's are each run N times (default 5), one after the other in turn, and timed
by wall clock: the table gives the median and the range. Prints a Markdown table (or writes
it to FILE), as the README's flicdump section shows it. Needs ffmpeg, gifsicle and Debian's
python3-pil.
"""

import argparse
import bisect
import os
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def file_times(flicdump, path):
    """Each of frames 1..n's start in seconds, timed as the players time them (0 is one
    jiffy), and the end of the last."""
    info = subprocess.run([flicdump, "--info", path], capture_output=True, text=True,
                          check=True).stdout.splitlines()
    fli = any(line.startswith("type ") and "(FLI)" in line for line in info)
    speed = next(int(line.split()[1]) for line in info if line.startswith("speed "))
    starts, total = [], 0
    for line in info:
        words = line.split()
        if words[0] != "frame":
            continue
        own = int(words[words.index("delay") + 1])
        delay = speed if fli or own == 0 else own
        starts.append(total)
        # In 1/70000 s, which holds a jiffy, a millisecond and 1/100 s exactly.
        total += (delay * 1000 if fli else delay * 70) or 1000
    return starts, total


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
    """The frames as a viewer shows them, with their start times and the whole duration, in
    1/70000 s."""
    im = Image.open(path)
    frames, starts, elapsed = [], [], 0
    for i in range(im.n_frames):
        im.seek(i)
        frames.append(im.convert("RGB").tobytes())
        starts.append(elapsed)
        elapsed += im.info.get("duration", 0) * 70
    return frames, starts, elapsed


def exactness(frames, starts, duration, wanted, file_starts, file_duration):
    """Whether the GIF's frames are the file's pictures in play order, each shown less than
    1/50 s after the file shows it (a GIF frame past the file's end is one more), and whether
    the GIF lasts the file's time within 1/100 s."""
    notes = []
    wrong = late = 0
    at = 0
    for frame, start in zip(frames, starts):
        if start >= file_duration:
            continue
        found = next((i for i in range(at, len(wanted)) if wanted[i] == frame), None)
        if found is None:
            wrong += 1
            continue
        at = found
        if start - file_starts[found] >= 1400:
            late += 1
    if wrong:
        notes.append("%d of %d frames are no frame of the file" % (wrong, len(frames)))
    if late:
        notes.append("%d shown 1/50 s late or more" % late)
    past = sum(1 for start in starts if start >= file_duration)
    if past:
        notes.append("%d frame%s more" % (past, "" if past == 1 else "s"))
    if abs(duration - file_duration) > 700:
        notes.append("lasts %+.2f s" % ((duration - file_duration) / 70000.0))
    return "yes" if not notes else "no: " + ", ".join(notes)


def timed(command):
    start = time.monotonic()
    subprocess.run(command, check=True)
    return time.monotonic() - start


def spread(times):
    times = sorted(times)
    return "%.3f (%.3f-%.3f)" % (times[len(times) // 2], times[0], times[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", help="write the table here instead of standard output")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    flicdump = os.path.join(args.build, "flicdump")
    bench_flic = os.path.join(args.build, "bench", "flic", "bench_flic")
    awkward = os.path.join(args.build, "bench", "flicdump", "awkward_flics")
    for tool in (flicdump, bench_flic, awkward):
        if not os.access(tool, os.X_OK):
            sys.exit("compare_gif_ffmpeg: needs %s (cmake --build)" % tool)
    for tool in ("ffmpeg", "gifsicle"):
        if shutil.which(tool) is None:
            sys.exit("compare_gif_ffmpeg: needs %s (Debian: %s)" % (tool, tool))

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
            best_gif = os.path.join(tmp, "gifsicle.gif")
            ours_times, theirs_times = [], []
            for _ in range(args.runs):
                ours_times.append(timed([flicdump, "--gif", ours_gif, path]))
                theirs_times.append(timed(["ffmpeg", "-nostdin", "-v", "quiet", "-y", "-i", path,
                                           theirs_gif]))
            subprocess.run(["gifsicle", "-O3", ours_gif, "-o", best_gif], check=True)
            wanted = records(flicdump, path, tmp)
            file_starts, file_duration = file_times(flicdump, path)
            ours, ours_starts, ours_time = gif_frames(ours_gif)
            theirs, theirs_starts, theirs_time = gif_frames(theirs_gif)
            best = gif_frames(best_gif)
            row = (name, len(wanted), len(ours), os.path.getsize(ours_gif),
                   os.path.getsize(best_gif), os.path.getsize(theirs_gif),
                   exactness(ours, ours_starts, ours_time, wanted, file_starts, file_duration),
                   exactness(*best, wanted, file_starts, file_duration),
                   exactness(theirs, theirs_starts, theirs_time, wanted, file_starts,
                             file_duration),
                   file_duration, ours_time, theirs_time, spread(ours_times),
                   spread(theirs_times))
            rows.append(row)
            print("%-28s ours %9d  gifsicle %9d  ffmpeg %9d  %s / %s / %s" % (
                name, row[3], row[4], row[5], row[6], row[7], row[8]), file=sys.stderr)

    version = subprocess.run(["ffmpeg", "-version"], capture_output=True,
                             text=True).stdout.splitlines()[0].split(" Copyright")[0]
    gifsicle = subprocess.run(["gifsicle", "--version"], capture_output=True,
                              text=True).stdout.splitlines()[0]
    lines = [
        "Compared with %s and %s, %d run%s each." % (version, gifsicle, args.runs,
                                                      "" if args.runs == 1 else "s"),
        "",
        "| file | frames: file | ours | ours: bytes | gifsicle -O3 of ours | ours / gifsicle | "
        "ffmpeg: bytes | ours / ffmpeg | ours exact | ffmpeg exact | duration: file | ours | "
        "ffmpeg | time: ours, s | ffmpeg, s |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---|---|---:|---:|---:|---:|---:|",
    ]
    for (name, frames, gif_frames_, ours, best, theirs, ours_ok, best_ok, theirs_ok, want,
         ours_t, theirs_t, ours_s, theirs_s) in rows:
        lines.append("| %s | %d | %d | %d | %d | %.3f | %d | %.2f | %s | %s | %.2f s | %.2f s | "
                     "%.2f s | %s | %s |" % (
                         name, frames, gif_frames_, ours, best, ours / best, theirs,
                         ours / theirs, ours_ok, theirs_ok, want / 70000.0, ours_t / 70000.0,
                         theirs_t / 70000.0, ours_s, theirs_s))
    table = "\n".join(lines) + "\n"
    if args.out:
        with open(args.out, "w") as f:
            f.write(table)
    else:
        sys.stdout.write(table)


if __name__ == "__main__":
    main()
