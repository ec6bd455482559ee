#!/bin/sh
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in their own build directory and runs each for a bounded time, seeded with the sample files,
# files from our writer and every regression file kept so far. Fails on any finding; the
# input that caused it is left in the regressions directory to be kept as a test case.
#
#   fuzz/run.sh [SECONDS [WORKERS]]   SECONDS per target (default 60, what CI runs) on WORKERS
#                                     processes at once (default 1)
#   fuzz/run.sh 3600 "$(nproc)"       before a release: an hour on every core
#   BUILD=dir fuzz/run.sh             build directory (default build-fuzz)
set -eu

seconds=${1:-60}
workers=${2:-1}
case $workers in
    '' | *[!0-9]* | 0)
        echo "usage: fuzz/run.sh [SECONDS [WORKERS]]" >&2
        exit 2
        ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$root/build-fuzz"}
samples="$root/../shared/samples"
regressions="$root/tests/flic/regressions"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZOETIX_FUZZ=ON -DZOETIX_TESTS=OFF \
    -DZOETIX_BENCH=OFF -DZOETIX_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_flic_decode fuzz_make_seeds -j "$(nproc 2>/dev/null || echo 2)"

corpus="$build/corpus/flic_decode"
seeds="$build/seeds/flic_decode"
rm -rf "$seeds"
mkdir -p "$corpus" "$seeds"
"$build/fuzz/fuzz_make_seeds" "$seeds" >/dev/null
if [ -d "$samples" ]; then
    find "$samples" -type f -iname '*.fl[ic]' -exec cp {} "$seeds/" \;
fi
set -- "$corpus" "$seeds"
[ -d "$regressions" ] && set -- "$@" "$regressions"

# A finding is written as crash-*, leak-*, timeout-* or oom-* into the regressions directory.
mkdir -p "$regressions"
# With several workers, libFuzzer's fork mode shares one corpus between them and stops at the
# first finding.
parallel=
if [ "$workers" -gt 1 ]; then parallel=-fork="$workers"; fi
status=0
"$build/fuzz/fuzz_flic_decode" $parallel -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 -artifact_prefix="$regressions/" \
    "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz_flic_decode: finding, see $regressions (exit $status)" >&2
    exit 1
fi
