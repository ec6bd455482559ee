#!/bin/sh
# Prints the decoder's vector paths this processor can run, as the decoder finds them
# (src/flic/vectors.cpp), for ZOETIX_FLIC_VECTORS: fuzz/run.sh and fuzz/coverage.sh run the
# decoder's target on each.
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
echo "$paths"
