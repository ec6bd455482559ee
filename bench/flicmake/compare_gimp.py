#!/usr/bin/env python3
"""flicmake against GIMP's FLI export (Debian's gimp, its file-fli plug-in, run headless with
gimp-console in batch mode) on the same frames.

For each 320x200 FLI given: its frames are written as PNGs with flicdump --png, then made into
an FLI by flicmake and by GIMP (the PNGs loaded as layers, frame 1 at the bottom, saved with
file-fli-save). Both files are decoded again with flicdump and their frames compared with the
input's; the sizes are printed as a Markdown table. GIMP keeps one colour map for the whole
image, so an animation whose palette changes does not come out of it the same: its row says so.

    bench/flicmake/compare_gimp.py BUILD_DIR FILE.fli...
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time


def records(flicdump, path, frames):
    out = subprocess.run([flicdump, "--frames", str(frames), path, "-"], check=True,
                         capture_output=True).stdout
    return out


def frame_count(path):
    with open(path, "rb") as f:
        head = f.read(18)
    return head[6] | head[7] << 8, head[16] | head[17] << 8


def gimp_fli(pngs, out):
    lines = ['(define img (car (gimp-file-load 1 "%s" "%s")))' % (pngs[0], pngs[0])]
    for png in pngs[1:]:
        lines.append('(let ((l (car (gimp-file-load-layer 1 img "%s")))) '
                     '(gimp-image-insert-layer img l 0 0))' % png)
    lines.append('(file-fli-save 1 img (car (gimp-image-get-active-drawable img)) "%s" "%s" 0 -1)'
                 % (out, out))
    lines.append("(gimp-quit 0)")
    started = time.monotonic()
    subprocess.run(["gimp-console", "-i", "-d", "-f", "-b", "-"], input="\n".join(lines).encode(),
                   check=True, capture_output=True)
    return time.monotonic() - started


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, files = sys.argv[1], sys.argv[2:]
    if shutil.which("gimp-console") is None:
        sys.exit("gimp-console is not installed (Debian package gimp)")
    flicdump, flicmake = os.path.join(build, "flicdump"), os.path.join(build, "flicmake")
    print("| file | frames | its size | flicmake | GIMP | flicmake / GIMP | GIMP's frames |")
    print("|---|---:|---:|---:|---:|---:|---|")
    for path in files:
        frames, speed = frame_count(path)
        with tempfile.TemporaryDirectory() as tmp:
            pngs_dir = os.path.join(tmp, "frames")
            subprocess.run([flicdump, "--png", pngs_dir, path], check=True)
            pngs = sorted(os.path.join(pngs_dir, n) for n in os.listdir(pngs_dir))
            ours, theirs = os.path.join(tmp, "flicmake.fli"), os.path.join(tmp, "gimp.fli")
            subprocess.run([flicmake, "--jiffies", str(speed), ours] + pngs, check=True)
            seconds = gimp_fli(pngs, theirs)
            want = records(flicdump, path, frames)
            if records(flicdump, ours, frames) != want:
                sys.exit("%s: flicmake's frames differ" % path)
            gimp_same = records(flicdump, theirs, frames) == want
            a, b = os.path.getsize(ours), os.path.getsize(theirs)
            print("| %s | %d | %d | %d | %d | %.3f | %s (GIMP took %.0f s) |" % (
                os.path.basename(path), frames, os.path.getsize(path), a, b, a / b,
                "the same" if gimp_same else "differ", seconds), flush=True)


if __name__ == "__main__":
    main()
