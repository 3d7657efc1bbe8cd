#!/usr/bin/env bash
# trigamma against psi (1, x), tetragamma against psi (2, x) and logfact
# against gammaln, on the same 10^7 doubles in one run: first whole calls in
# Octave, then the element loops alone (Google Benchmark). Prints ours / peer.
# Run from the repository root after a default build.
set -e
cd "$(dirname "$0")/../.."
echo "-- whole calls in Octave (best of 5):"
# (Octave 7 ends every --eval run with a harmless "ignoring const execution_exception" line.)
octave-cli --norc --quiet --eval "addpath('$PWD/build/octave'); run('$PWD/bench/polygamma/compare.m')" \
  2> >(grep -v "while preparing to exit" >&2)
bench=build/cmake/default/bench/polygamma/polygamma_bench
if [ -x "$bench" ]; then
  echo "-- element loops alone, preallocated buffers (set 0: uniform in (0, 100), set 1: log-uniform in (1e-10, 1e10)):"
  "$bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    /^"(ours|octave)_/ { gsub(/"/, "", $1); split($1, p, "/"); t[p[1] "/" p[2]] = $4 }
    END {
      split("trigamma:psi1 tetragamma:psi2 logfact:gammaln", pairs, " ");
      for (k = 1; k <= 3; ++k) {
        split(pairs[k], q, ":");
        for (s = 0; s <= 1; ++s) {
          a = t["ours_" q[1] "/" s]; b = t["octave_" q[2] "/" s];
          if (b > 0) printf("  %-10s / %-8s set %d  %.3f   (%6.1f ms vs %6.1f ms)\n", q[1], q[2], s, a / b, a, b);
          if (b > 0) printf("RATIO\t%s element loop, 10^7 doubles, set %d\tOctave %s element loop\tcompute\t%.4g\n", q[1], s, q[2], a / b);
        }
      }
    }'
else
  echo "-- $bench is not built (needs libbenchmark-dev and Octave)"
fi
