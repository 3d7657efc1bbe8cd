#!/usr/bin/env bash
# The sampling commands in Octave against numpy's Generator (binomial,
# standard_gamma, multinomial) at the same points (points.txt): whole calls,
# nanoseconds per draw (per count vector for multinomial), in two regimes:
#   fresh   the first call at a point, its result in pages not yet touched;
#   reused  the median of the calls after it.
# The two sides run in alternating rounds (Octave, numpy, Octave, ...); each
# ratio is the median over the rounds of ours / numpy's, below 1 is faster.
# Beside them, the host floor: Octave's own pass over the argument into a new
# array (p + 0), per element.
# Then what the modules add to the library calls they make (Google Benchmark,
# module entry through the stand-in host against a plain loop of the calls).
# Run from the repository root after a default build; TOOLBOX_OCTAVE_DIR and
# TOOLBOX_BENCH_DIR point at the modules and benchmarks of another build;
# SAMPLING_ROUNDS sets the number of rounds (default 3). TOOLBOX_OCTAVE_BEFORE_DIR,
# the modules of an earlier build, adds a third side to every round and its
# ratios beside ours (before a change that alters the draws, for example).
set -euo pipefail
cd "$(dirname "$0")/../.."
here=bench/sampling
octave_dir=${TOOLBOX_OCTAVE_DIR:-$PWD/build/octave}
bench=${TOOLBOX_BENCH_DIR:-build/cmake/default/bench}/sampling/sampling_bench
rounds=${SAMPLING_ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for r in $(seq "$rounds"); do
  octave-cli --norc --quiet --eval "addpath('$octave_dir'); addpath('$here'); octave_side('$here/points.txt')" \
    2>/dev/null | grep -E '^(binomial|gamma|multinomial) ' > "$work/octave.$r"
  /usr/bin/python3 "$here/numpy_side.py" "$here/points.txt" > "$work/numpy.$r"
  if [ -n "${TOOLBOX_OCTAVE_BEFORE_DIR:-}" ]; then
    octave-cli --norc --quiet --eval "addpath('$TOOLBOX_OCTAVE_BEFORE_DIR'); addpath('$here'); octave_side('$here/points.txt')" \
      2>/dev/null | grep -E '^(binomial|gamma|multinomial) ' > "$work/before.$r"
  fi
done

/usr/bin/python3 - "$work" "$rounds" <<'PY'
import os, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
before = os.path.exists(f"{work}/before.1")
names = {"binomial": "successdraw", "gamma": "shapedraw", "multinomial": "urncounts"}
peers = {"binomial": "numpy Generator.binomial", "gamma": "numpy Generator.standard_gamma",
         "multinomial": "numpy Generator.multinomial"}
rows = {}
for r in range(1, rounds + 1):
    ours = [l.split() for l in open(f"{work}/octave.{r}")]
    theirs = [l.split() for l in open(f"{work}/numpy.{r}")]
    if len(ours) != len(theirs):
        sys.exit("the two sides measured different points")
    for o, t in zip(ours, theirs):
        if o[:3] != t[:3]:
            sys.exit(f"points differ: {o[:3]} {t[:3]}")
        key = tuple(o[:3])
        row = rows.setdefault(key, {"fresh": [], "reused": [], "ours": [], "numpy": [], "floor": []})
        row["fresh"].append(float(o[3]) / float(t[3]))
        row["reused"].append(float(o[4]) / float(t[4]))
        row["ours"].append(float(o[4]))
        row["numpy"].append(float(t[4]))
        row["floor"].append(float(o[5]))
    if before:
        for b, t in zip((l.split() for l in open(f"{work}/before.{r}")), theirs):
            row = rows[tuple(t[:3])]
            row.setdefault("before fresh", []).append(float(b[3]) / float(t[3]))
            row.setdefault("before reused", []).append(float(b[4]) / float(t[4]))
extra = f" {'before reused':>13} {'before fresh':>12}" if before else ""
print(f"{'point':<34} {'ours ns':>8} {'numpy ns':>9} {'floor ns':>9} {'reused':>7} {'fresh':>7}{extra}  (ours / numpy, median of {rounds} rounds)")
for key, row in rows.items():
    kind, first, second = key
    what = {"binomial": f"n={first} p={second}", "gamma": f"a={first}", "multinomial": f"n={first} K={second}"}[kind]
    case = f"{names[kind]} {what}"
    med = {k: statistics.median(v) for k, v in row.items()}
    extra = f" {med['before reused']:13.3f} {med['before fresh']:12.3f}" if before else ""
    print(f"{case:<34} {med['ours']:8.1f} {med['numpy']:9.1f} {med['floor']:9.2f} {med['reused']:7.3f} {med['fresh']:7.3f}{extra}")
for key, row in rows.items():
    kind, first, second = key
    what = {"binomial": f"n={first} p={second}", "gamma": f"a={first}", "multinomial": f"n={first} K={second}"}[kind]
    for regime in ("reused", "fresh"):
        print(f"RATIO\t{names[kind]} {what}\t{peers[kind]}\t{regime}\t{statistics.median(row[regime]):.3f}")
PY

if [ -x "$bench" ]; then
  echo "-- the modules against their library calls alone, per element (ours / direct):"
  "$bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    /^"(module|direct)_/ { gsub(/"/, "", $1); split($1, q, "_"); t[q[1] "_" q[2]] = $4 }
    END {
      for (k in t) if (k ~ /^module_/) {
        d = k; sub(/^module_/, "direct_", d);
        printf "  %-22s %8.2f ns  %8.2f ns  %6.3f\n", substr(k, 8), t[k] * 1e6 / (k ~ /multinomial/ ? 65536 : 1048576),
               t[d] * 1e6 / (k ~ /multinomial/ ? 65536 : 1048576), t[k] / t[d]
      }
    }' | sort
fi
