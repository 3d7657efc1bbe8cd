#!/usr/bin/env bash
# trigamma against psi (1, x), tetragamma against psi (2, x) and logfact
# against gammaln, on the same doubles in one run: first whole calls in Octave
# (reused and fresh memory, beside the host floor), then the element loops
# alone (Google Benchmark) against the routines behind Octave's functions and
# glibc's lgamma and log. Prints ours / peer, and one RATIO line per figure.
# Run from the repository root after a default build.
set -e
cd "$(dirname "$0")/../.."
echo "-- whole calls in Octave:"
# (Octave 7 ends every --eval run with a harmless "ignoring const execution_exception" line.)
octave-cli --norc --quiet --eval "addpath('$PWD/build/octave'); run('$PWD/bench/polygamma/compare.m')" \
  2> >(grep -v "while preparing to exit" >&2)
bench=build/cmake/default/bench/polygamma/polygamma_bench
if [ -x "$bench" ]; then
  echo "-- element loops alone, preallocated buffers (set 0: uniform in (0, 100), set 1: log-uniform in (1e-10, 1e10)):"
  # Seven repetitions of every loop, interleaved at random so that a slow
  # spell of the machine falls on ours and the peers alike; the median of each.
  "$bench" --benchmark_format=csv --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk -F, '
    /^"(ours|octave|glibc)_.*_median"/ { gsub(/"/, "", $1); split($1, p, "/"); t[p[1] "/" p[2]] = $4 }
    END {
      set[0] = "uniform in (0, 100)"; set[1] = "log-uniform in (1e-10, 1e10)";
      m = split("trigamma:octave_psi1:Octave psi (1, x);" \
                "tetragamma:octave_psi2:Octave psi (2, x);" \
                "logfact:glibc_lgamma:glibc lgamma;" \
                "logfact:octave_gammaln:Octave gammaln routine;" \
                "scalarlogfact:glibc_lgamma:glibc lgamma;" \
                "log:glibc_log:glibc log", list, ";");
      for (k = 1; k <= m; ++k) {
        split(list[k], q, ":");
        name = q[1] == "scalarlogfact" ? "logfact (one scalar call per element)" : q[1] " element loop";
        for (s = 0; s <= 1; ++s) {
          a = t["ours_" q[1] "/" s]; b = t[q[2] "/" s];
          if (b > 0) {
            printf("  %-38s / %-24s set %d  %.3f   (%6.1f ms vs %6.1f ms)\n", name, q[3], s, a / b, a, b);
            printf("RATIO\t%s, 10^7 doubles %s\t%s\tcompute\t%.3f\n", name, set[s], q[3], a / b);
          }
        }
      }
    }'
else
  echo "-- $bench is not built (needs libbenchmark-dev and Octave)"
fi
