#!/usr/bin/python3
"""Decoding speed side by side: our decoder (bench_flic) against ffmpeg on the same files.

    bench/flic/compare_ffmpeg.py [BUILD_DIR] [--out FILE]

Runs bench_flic on a.fli (from ../shared/samples when present) and on the generated
animations, and `ffmpeg -benchmark -stream_loop K -i FILE -f null -` on the same files, and
prints a Markdown table of frames per second with the ratio (or writes it to FILE), as the
README's performance section shows it.
"""

import argparse
import json
import math
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def ffmpeg_fps(path, frames_wanted=6000, runs=3):
    """Best of `runs`: frames decoded per second of wall time, as ffmpeg reports them."""
    probe = subprocess.run(["ffmpeg", "-nostdin", "-i", path, "-f", "null", "-"],
                           capture_output=True, text=True)
    per_pass = int(re.findall(r"frame=\s*(\d+)", probe.stderr)[-1])
    loops = max(0, math.ceil(frames_wanted / per_pass) - 1)
    best = 0.0
    for _ in range(runs):
        out = subprocess.run(["ffmpeg", "-nostdin", "-benchmark", "-stream_loop", str(loops),
                              "-i", path, "-f", "null", "-"], capture_output=True, text=True)
        frames = int(re.findall(r"frame=\s*(\d+)", out.stderr)[-1])
        rtime = float(re.findall(r"rtime=([0-9.]+)s", out.stderr)[-1])
        best = max(best, frames / rtime)
    return best, loops


def our_fps(bench, name):
    out = subprocess.run([bench, "--benchmark_filter=^decode/%s$" % re.escape(name),
                          "--benchmark_format=json", "--benchmark_min_time=0.5",
                          "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
                         capture_output=True, text=True, check=True)
    results = json.loads(out.stdout)["benchmarks"]
    best = [r for r in results if r.get("aggregate_name") == "median"][0]
    return best["frames/s"], best["bytes_per_second"]


def cpu_name():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown CPU"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out", help="write the table here instead of standard output")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench", "flic", "bench_flic")
    if not os.access(bench, os.X_OK) or shutil.which("ffmpeg") is None:
        sys.exit("compare_ffmpeg: needs %s (cmake --build) and ffmpeg" % bench)

    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([bench, "--write-files", tmp], check=True)
        files = sorted(os.listdir(tmp))
        sample = os.path.join(ROOT, "..", "shared", "samples", "a.fli")
        paths = ([("a.fli", sample)] if os.path.exists(sample) else []) + \
            [(f, os.path.join(tmp, f)) for f in files]
        for name, path in paths:
            theirs, loops = ffmpeg_fps(path)
            ours, bps = our_fps(bench, name)
            rows.append((name, os.path.getsize(path), ours, bps, theirs, loops))
            print("%-28s ours %12.0f fps  ffmpeg %10.0f fps  x%.1f" % (name, ours, theirs,
                                                                       ours / theirs),
                  file=sys.stderr)

    version = subprocess.run(["ffmpeg", "-version"], capture_output=True,
                             text=True).stdout.splitlines()[0].split(" Copyright")[0]
    lines = [
        "Measured on %s with %s." % (cpu_name(), version),
        "",
        "| file | bytes | ours: frames/s | ours: MB/s | ffmpeg: frames/s | ratio |",
        "|---|---:|---:|---:|---:|---:|",
    ]
    for name, size, ours, bps, theirs, _ in rows:
        lines.append("| %s | %d | %.0f | %.0f | %.0f | %.1fx |" % (name, size, ours, bps / 1e6,
                                                                   theirs, ours / theirs))
    table = "\n".join(lines) + "\n"
    if args.out:
        with open(args.out, "w") as f:
            f.write(table)
    else:
        sys.stdout.write(table)


if __name__ == "__main__":
    main()
