#!/bin/bash
# tilecopy against Octave's repmat, and the replication engine against memcpy
# of the same output bytes. Run from the repository root after a default build.
set -euo pipefail
build=${BUILD_DIR:-build/cmake/default}
octdir=${OCTAVE_DIR:-build/octave}

echo "== engine (C++) against memcpy of the same output bytes: ratio = engine / memcpy"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/tilecopy/tilecopy_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json" <<'PY'
import json, sys
names = ["1000x1000 double by [4 4]", "4x1 column by [1 2e6]", "100^3 int8 by [3 3 3]", "500x500 complex by [4 4]"]
t = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        fn, mode, case = b["run_name"].split("/")[:3]
        t[(fn, mode, int(case))] = b["real_time"]
for mode, what in (("mapped", "destination already mapped"), ("fresh", "fresh allocation per run")):
    print(f"-- {what}")
    for i, n in enumerate(names):
        e, m = t[("BM_engine", mode, i)], t[("BM_memcpy", mode, i)]
        print(f"{n:28s} engine {e:8.2f} ms  memcpy {m:8.2f} ms  ratio {e / m:5.2f}")
        regime = "compute" if mode == "mapped" else "fresh"
        print(f"RATIO\treplication engine, {n}\tmemcpy of the output bytes\t{regime}\t{e / m:.3f}")
PY

echo "== in Octave: tilecopy against repmat and refillsparse against sparse () and S * 2, with the"
echo "   host floor: Octave's own copy of an output-sized array, and a MEX function that only writes"
echo "   a result of the output size (ratios: ours / each)"
mexdir=$(mktemp -d)
trap 'rm -f "$json"; rm -rf "$mexdir"' EXIT
mkoctfile --mex -o "$mexdir/mexfill.mex" bench/tilecopy/mexfill.c >/dev/null
run_octave() {
  octave-cli --norc --quiet --eval "addpath('$octdir'); addpath('$mexdir'); addpath('bench/tilecopy'); bench_tilecopy ('$1', 9)"
}
# Reused memory: the allocator keeps every freed result for the next one
# (no mapping of its own per large block, nothing handed back), as it does by
# default for results below 32 MiB.
GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=17179869184 run_octave reused
# Fresh pages: every result from 128 KiB on is mapped anew and unmapped when freed.
GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 run_octave fresh
