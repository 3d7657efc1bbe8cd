#!/bin/bash
# valuetally's counting alone (Google Benchmark: the module's entry through
# the stand-in host, against a plain loop into a preallocated row, and numpy's
# bincount on the same values), then pairstore on narrow and wide history
# matrices in Octave. Run from the repo root after a default build. Set
# TOOLBOX_OCTAVE_DIR to time modules built elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="$(cd "${TOOLBOX_OCTAVE_DIR:-build/octave}" && pwd)"  # absolute: run() changes folder
bench=build/cmake/default/bench/arrayutil/tally_bench
if [ -x "$bench" ]; then
  echo "-- valuetally's counting, 10^7 elements (case 0: doubles in 1..1000, 1: the same with n = 1000,"
  echo "   2: int32 in 1..1000, 3: doubles in 1..10^6), ms: module, plain loop, numpy bincount"
  gbench=$("$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)
  numpy=$(/usr/bin/python3 - <<'PY'
import time
import numpy as np
rng = np.random.default_rng(12)
for case, (top, dtype) in enumerate(((1000, np.int64), (1000, np.int64), (1000, np.int32), (10**6, np.int64))):
    x = rng.integers(1, top + 1, size=10**7).astype(dtype)
    best = float("inf")
    for _ in range(5):
        t = time.perf_counter()
        np.bincount(x, minlength=top + 1)
        best = min(best, time.perf_counter() - t)
    print(case, best * 1e3)
PY
)
  awk -F, -v numpy="$numpy" '
    BEGIN { n = split(numpy, lines, "\n"); for (i = 1; i <= n; ++i) { split(lines[i], f, " "); np[f[1]] = f[2] } }
    /_median"/ { gsub(/"/, "", $1); split($1, p, "/"); split(p[2], c, "_"); t[p[1] "/" c[1]] = $3 }  # real time, ms
    END {
      split("doubles in 1..1000|doubles in 1..1000, n = 1000|int32 in 1..1000|doubles in 1..10^6", what, "|");
      for (k = 0; k <= 3; ++k) {
        a = t["module_tally/" k]; b = t["plain_tally/" k];
        if (a <= 0 || b <= 0) continue;
        printf "  case %d  %8.2f %8.2f %8.2f   ours/plain %.3f  ours/numpy %.3f\n", k, a, b, np[k], a / b, a / np[k];
        printf "RATIO\tvaluetally counting, 10^7 %s\ta plain loop into the row\tcompute\t%.4g\n", what[k + 1], a / b;
        printf "RATIO\tvaluetally counting, 10^7 %s\tnumpy bincount of integers\tcompute\t%.4g\n", what[k + 1], a / np[k];
      }
    }' <<<"$gbench"
else
  echo "-- $bench is not built (needs libbenchmark-dev)"
fi
octave-cli --norc --quiet --eval "addpath('$dir'); run('$PWD/bench/arrayutil/compare.m')" 2>&1 |
  grep -v "ignoring const execution_exception"
