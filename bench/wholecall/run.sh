#!/usr/bin/env bash
# Whole calls of tilecopy, valuetally and refillsparse in Octave beside repmat,
# accumarray and sparse, in both regimes: once with the memory of one call
# reused by the next (Octave's allocator as it comes), once with every block
# above 128 KiB mapped fresh from the kernel and unmapped when freed, so that
# every call faults in fresh pages. Run from the repository root after a
# default build; TOOLBOX_OCTAVE_DIR points at modules built elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="$(cd "${TOOLBOX_OCTAVE_DIR:-build/octave}" && pwd)"
run() {
  octave-cli --norc --no-history --quiet --eval "addpath('$dir'); addpath('$PWD/bench/wholecall'); wholecall('$1')" 2>&1 |
    grep -v "execution_exception"
}
echo "-- reused memory"
run reused
echo "-- fresh pages"
MALLOC_MMAP_THRESHOLD_=131072 MALLOC_TOP_PAD_=0 MALLOC_TRIM_THRESHOLD_=0 run fresh
