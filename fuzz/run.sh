#!/bin/sh
# Builds every fuzz target with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in its own build directory and runs them one after another, sharing out a bounded time by
# how slow each target is (fuzz/rates.txt). The targets are the list fuzz/CMakeLists.txt
# writes (every fuzz_* executable but the seed makers). Each target has its own corpus, its
# own seeds (made by fuzz_make_seeds_<what>, else kept in fuzz/seeds/<what>, else FLIC files
# from our writer and the sample files) and its own kept findings. The decoder's share is
# shared again among the decoder's vector paths that this processor has (ZOETIX_FLIC_VECTORS
# holds each run to one), so that every path meets the same hostile input. Fails on any
# finding; the input that caused it is left in the target's regressions directory to be kept
# as a test case. Fails before any run, too, when a target cannot be built here (a library
# missing) and TARGETS does not name the ones to run.
#
#   fuzz/run.sh [SECONDS [WORKERS]]   SECONDS in all (default 60, what CI runs), shared by the
#                                     targets, on WORKERS processes at once (default 1)
#   fuzz/run.sh 3600 "$(nproc)"       before a release: an hour on every core
#   BUILD=dir fuzz/run.sh             build directory (default build-fuzz)
#   TARGETS="fuzz_a fuzz_b" fuzz/run.sh   only these targets, sharing SECONDS
#
# Each run's log is kept in BUILD/logs/<target>[-<path>].log; the last lines printed say how
# many inputs each target ran.
set -eu

seconds=${1:-60}
workers=${2:-1}
case $workers in
    '' | *[!0-9]* | 0)
        echo "usage: fuzz/run.sh [SECONDS [WORKERS]]" >&2
        exit 2
        ;;
esac
case $seconds in
    '' | *[!0-9]* | 0)
        echo "usage: fuzz/run.sh [SECONDS [WORKERS]]" >&2
        exit 2
        ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-"$root/build-fuzz"}
samples="$root/../shared/samples"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZOETIX_FUZZ=ON -DZOETIX_TESTS=OFF \
    -DZOETIX_BENCH=OFF -DZOETIX_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# A run of every target is not one when some could not be built: say which, before any time
# is spent, rather than end with "no findings" on the others.
skipped="$build/fuzz/skipped.txt"
if [ -z "${TARGETS:-}" ] && [ -s "$skipped" ]; then
    echo "fuzz/run.sh: these targets could not be built here:" >&2
    sed 's/^/  /' "$skipped" >&2
    echo "install what they need (setup/install-packages), or name the targets to run in TARGETS" >&2
    exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
cmake --build "$build" --target fuzz_all -j "$jobs"

targets=${TARGETS:-$(cat "$build/fuzz/targets.txt")}
count=$(echo $targets | wc -w)
if [ "$count" -eq 0 ]; then
    echo "fuzz/run.sh: no fuzz targets in $build/fuzz/targets.txt" >&2
    exit 1
fi

# The decoder's findings have always been kept with its tests; every other target's in
# fuzz/regressions/<what>.
regressions_of() {
    case $1 in
        fuzz_flic_decode) echo "$root/tests/flic/regressions" ;;
        *) echo "$root/fuzz/regressions/${1#fuzz_}" ;;
    esac
}

flic_seeds="$build/seeds/flic"
rm -rf "$flic_seeds"
mkdir -p "$flic_seeds"
"$build/fuzz/fuzz_make_seeds" "$flic_seeds" >/dev/null
if [ -d "$samples" ]; then
    find "$samples" -type f -iname '*.fl[ic]' -exec cp {} "$flic_seeds/" \;
fi

# With several workers, libFuzzer's fork mode shares one corpus between them and stops at the
# first finding.
parallel=
if [ "$workers" -gt 1 ]; then parallel=-fork="$workers"; fi
paths=$(sh "$root/fuzz/vector_paths.sh")

mkdir -p "$build/logs"
summary="$build/logs/summary.txt"
: >"$summary"
# The inputs a run tried, from its log: the final stats of one process, or the last status
# line of fork mode (#N: ...).
executions() {
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -n 1)
    [ -n "$n" ] || n=$(sed -n 's/^#\([0-9][0-9]*\):.*/\1/p' "$1" | tail -n 1)
    echo "${n:-?}"
}

# A run stopped part way leaves no scratch directory behind.
scratch=
trap 'if [ -n "$scratch" ]; then rm -rf "$scratch"; fi' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One run of a target for share seconds; the environment it needs comes first.
run_one() {
    name=$1 label=$2 share=$3
    shift 3
    log="$build/logs/$label.log"
    if [ "$label" = "$name" ]; then
        echo "$name: ${share}s"
    else
        echo "$name: ${share}s on vector path ${label#"$name-"}"
    fi
    status=0
    # Scratch files of the targets, in a place of their own: fork mode ends its jobs without
    # letting them clean up. In memory where there is /dev/shm: the export target makes and
    # removes files on every input, and a quarter of its time went to the disk's file system.
    scratch_root="$build/tmp"
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_root=/dev/shm; fi
    mkdir -p "$scratch_root"
    scratch=$(mktemp -d "$scratch_root/zoetix-fuzz-$label.XXXXXX")
    TMPDIR=$scratch "$@" "$build/fuzz/$name" $parallel -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
        -max_len=262144 -print_final_stats=1 -artifact_prefix="$regressions/" \
        "$corpus" "$seeds" "$regressions" >"$log" 2>&1 || status=$?
    rm -rf "$scratch"
    scratch=
    echo "$label: $(executions "$log") executions in ${share}s" | tee -a "$summary"
    # Fork mode goes on past a time-out or running out of memory and only counts them.
    found=$(sed -n 's/^#[0-9]*:.* oom\/timeout\/crash: \([0-9]*\/[0-9]*\/[0-9]*\).*/\1/p' "$log" |
        tail -n 1)
    # libFuzzer's status when it is interrupted (Ctrl-C): no finding.
    if [ "$status" -eq 72 ] && [ "${found:-0/0/0}" = 0/0/0 ]; then
        echo "$label: interrupted" >&2
        exit 130
    fi
    reason="exit $status"
    case ${found:-0/0/0} in
        0/0/0) ;;
        *) reason="oom/timeout/crash $found, exit $status" status=1 ;;
    esac
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        echo "$label: finding, see $regressions and $log ($reason)" >&2
        exit 1
    fi
}

# A quarter of the time is shared equally; the rest by how slow each target is
# (fuzz/rates.txt), so that each runs about as many inputs. The last takes what the others
# left, so that the whole run keeps to SECONDS.
shares=$(awk -v seconds="$seconds" -v targets="$targets" '
    $1 !~ /^#/ && $2 > 0 { rate[$1] = $2 }
    END {
        count = split(targets, name, " ")
        slowest = 0
        for (t in rate) if (slowest == 0 || rate[t] < slowest) slowest = rate[t]
        if (slowest == 0) slowest = 1
        for (i = 1; i <= count; i++) {
            cost[i] = 1 / (name[i] in rate ? rate[name[i]] : slowest)
            total += cost[i]
        }
        floor = seconds / (4 * count)
        left = seconds
        for (i = 1; i <= count; i++) {
            share = i == count ? left : int(floor + (seconds - count * floor) * cost[i] / total)
            if (share < 1) share = 1
            left -= share
            print name[i], share
        }
    }' "$root/fuzz/rates.txt")
for name in $targets; do
    share=$(echo "$shares" | awk -v name="$name" '$1 == name { print $2 }')
    what=${name#fuzz_}
    corpus="$build/corpus/$what"
    seeds="$build/seeds/$what"
    regressions=$(regressions_of "$name")
    mkdir -p "$corpus" "$regressions"
    if [ -x "$build/fuzz/fuzz_make_seeds_$what" ]; then
        rm -rf "$seeds"
        mkdir -p "$seeds"
        "$build/fuzz/fuzz_make_seeds_$what" "$seeds" "$samples" >/dev/null
    elif [ -d "$root/fuzz/seeds/$what" ]; then
        seeds="$root/fuzz/seeds/$what"
    else
        seeds=$flic_seeds
    fi
    if [ "$name" != fuzz_flic_decode ]; then
        run_one "$name" "$name" "$share"
        continue
    fi
    path_count=$(echo $paths | wc -w)
    path_left=$share
    path_index=0
    for path in $paths; do
        path_index=$((path_index + 1))
        path_share=$((path_left / (path_count - path_index + 1)))
        [ "$path_share" -ge 1 ] || path_share=1
        path_left=$((path_left - path_share))
        run_one "$name" "$name-$path" "$path_share" env ZOETIX_FLIC_VECTORS="$path"
    done
done
echo "fuzz/run.sh: no findings"
