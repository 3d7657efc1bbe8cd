#!/usr/bin/env bash
# fwdsubst (Octave module) beside a direct dtrsm_ call of the same 64-bit
# OpenBLAS (from Octave, in place, and from C++) and beside Octave's T\b, on a
# 2000-by-2000 lower triangle with 2000 right-hand sides. Run from the
# repository root after a default build.
# OpenBLAS threads: OPENBLAS_NUM_THREADS, 1 unless THREADS says otherwise; the
# same setting holds for both OpenBLAS measurements (Octave's own reference
# BLAS has no threads).
set -euo pipefail
cd "$(dirname "$0")/../.."
export OPENBLAS_NUM_THREADS="${THREADS:-1}"
build="${BUILD_DIR:-build/cmake/default}"
bench="$build/bench/trisolve/trisolve_bench"
modules="${MODULE_DIR:-build/octave}"
echo "OpenBLAS threads: $OPENBLAS_NUM_THREADS"
json=$("$bench" --benchmark_format=json 2>/dev/null)
read -r direct copy fresh < <(python3 -c '
import json, sys
r = {b["run_name"].split("/")[0]: b["real_time"] for b in json.load(sys.stdin)["benchmarks"]
     if b.get("aggregate_name") == "median"}
print(r["BM_dtrsm_direct"], r["BM_copy_and_dtrsm"], r["BM_fresh_copy_and_dtrsm"])' <<<"$json")
octave-cli --norc --no-history --quiet \
  --eval "addpath('$modules'); addpath('$build/bench/trisolve/octave'); addpath('bench/trisolve'); bench_trisolve($direct, $copy, $fresh)" 2>&1 \
  | grep -v "execution_exception"
