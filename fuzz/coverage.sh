#!/bin/sh
# Line coverage of the fuzzed code by what fuzzing has kept: builds the fuzz targets with
# clang's source-based coverage in their own build directory, replays each target's corpus,
# seeds and kept findings from a fuzz/run.sh build directory once (the decoder's on every
# vector path this processor has), and prints llvm-cov's report for the files the targets
# fuzz.
#
#   fuzz/coverage.sh                 after fuzz/run.sh, on build-fuzz
#   FUZZ_BUILD=dir BUILD=dir fuzz/coverage.sh
#   LLVM_SUFFIX=-14 (default)        which llvm-profdata and llvm-cov
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_build=${FUZZ_BUILD:-"$root/build-fuzz"}
build=${BUILD:-"$root/build-fuzz-coverage"}
suffix=${LLVM_SUFFIX--14}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DZOETIX_FUZZ=ON -DZOETIX_TESTS=OFF \
    -DZOETIX_BENCH=OFF -DZOETIX_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6
cmake --build "$build" --target fuzz_all -j "$jobs" >/dev/null

profiles="$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
paths=$(sh "$root/fuzz/vector_paths.sh")

objects=
for name in $(cat "$build/fuzz/targets.txt"); do
    what=${name#fuzz_}
    case $name in
        fuzz_flic_decode) regressions="$root/tests/flic/regressions" ;;
        *) regressions="$root/fuzz/regressions/$what" ;;
    esac
    seeds="$fuzz_build/seeds/$what"
    [ -d "$seeds" ] || seeds="$fuzz_build/seeds/flic"
    set --
    for dir in "$fuzz_build/corpus/$what" "$seeds" "$regressions"; do
        [ -d "$dir" ] && set -- "$@" "$dir"
    done
    run_paths=none
    [ "$name" = fuzz_flic_decode ] && run_paths=$paths
    for path in $run_paths; do
        echo "$name: replaying $* (vector path $path)"
        LLVM_PROFILE_FILE="$profiles/$what-$path-%p.profraw" ZOETIX_FLIC_VECTORS=$path \
            "$build/fuzz/$name" -runs=0 -rss_limit_mb=4096 -timeout=60 "$@" >/dev/null 2>&1
    done
    if [ -z "$objects" ]; then objects="$build/fuzz/$name"; else objects="$objects -object=$build/fuzz/$name"; fi
done
"llvm-profdata$suffix" merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
# The files the targets are there for; the font drawing, the player's helpers and the
# writer behind flicmake beside them.
src="$root/src"
"llvm-cov$suffix" report $objects -instr-profile="$profiles/all.profdata" \
    "$src/flic" "$src/platform/sdl/psf_font.cpp" "$src/platform/sdl/console_font.cpp" \
    "$src/platform/sdl/drawn_glyphs.cpp" "$src/platform/sdl/screen_image.cpp" \
    "$src/platform/dos/dosfs_names.cpp" "$src/platform/dos/dosfs_aliases.cpp" \
    "$src/playback/fli_player.cpp" "$src/playback/picture.cpp" "$src/playback/file_source.cpp" \
    "$src/platform/terminal/key_parser.cpp" "$src/platform/machine/keyboard_chords.cpp" \
    "$root/tools/flicdump" "$root/tools/flicmake" "$root/tools/flicwriter"
echo "lines not run: llvm-cov$suffix show $objects -instr-profile=$profiles/all.profdata" \
    "-show-line-counts-or-regions FILE"
