#!/bin/sh
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in their own build directory and runs each for a bounded time, seeded with the sample files,
# files from our writer and every regression file kept so far. The time is shared out among
# the decoder's vector paths that this processor has (ZOETIX_FLIC_VECTORS holds each run to
# one), so that every path meets the same hostile input. Fails on any finding; the input that
# caused it is left in the regressions directory to be kept as a test case.
#
#   fuzz/run.sh [SECONDS [WORKERS]]   SECONDS per target (default 60, what CI runs), shared by
#                                     the vector paths, on WORKERS processes at once (default 1)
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
# The vector paths this processor can run, as the decoder finds them (src/flic/vectors.cpp).
paths=none
flags=$(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null || true)
has() { case " ${flags#*:} " in *" $1 "*) return 0 ;; esac; return 1; }
if has sse2; then
    paths="$paths sse2"
    if has avx2; then
        paths="$paths avx2"
        if has bmi2 && has avx512bw && has avx512vl; then paths="$paths avx512"; fi
    fi
fi
count=$(echo $paths | wc -w)
share=$((seconds / count))
[ "$share" -ge 1 ] || share=1
left=$seconds
for path in $paths; do
    # The last path takes what the others left, so that the whole run keeps to SECONDS.
    [ "$path" = "${paths##* }" ] && [ "$left" -ge 1 ] && share=$left
    left=$((left - share))
    echo "fuzz_flic_decode: ${share}s on vector path $path"
    status=0
    ZOETIX_FLIC_VECTORS=$path "$build/fuzz/fuzz_flic_decode" $parallel -max_total_time="$share" \
        -timeout=10 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
        -artifact_prefix="$regressions/" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "fuzz_flic_decode ($path): finding, see $regressions (exit $status)" >&2
        exit 1
    fi
done
