#!/usr/bin/env bash
# Small counts with a new probability at every draw, and the Gibbs sampler
# built on them (bench/gibbs): successdraw(p, n) for n = 1, 2, 5, 9 and
# urncounts(P, 1) and urncounts(P, 10) beside the host's idioms (rand(1, N) < p,
# 1 + sum(cumsum(P) < rand(1, N))) and numpy's Generator.binomial and
# multinomial, and one Gibbs iteration with the host's functions and with the
# toolbox's. The sides run in alternating rounds (ours, the build before when
# TOOLBOX_OCTAVE_BEFORE_DIR names its modules, numpy); each figure is the
# median over the rounds of each round's median of 5 calls (ns per element of
# p, per column for urncounts; ms per Gibbs iteration).
# Run from the repository root after a default build; SMALL_ROUNDS sets the
# number of rounds (default 5).
set -euo pipefail
cd "$(dirname "$0")/../.."
octave_dir=${TOOLBOX_OCTAVE_DIR:-$PWD/build/octave}
before=${TOOLBOX_OCTAVE_BEFORE_DIR:-}
rounds=${SMALL_ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

side() {  # modules, output
  octave-cli --norc --quiet --eval "addpath('$1'); addpath('bench/sampling'); addpath('bench/gibbs'); small_counts_side(5); gibbs_side(5)" 2>/dev/null >> "$2"
}
for r in $(seq "$rounds"); do
  side "$octave_dir" "$work/ours"
  [ -n "$before" ] && side "$before" "$work/before"
  /usr/bin/python3 bench/sampling/small_counts_numpy.py 5 >> "$work/numpy"
done

/usr/bin/python3 - "$work" <<'PY'
import collections, os, statistics, sys
work = sys.argv[1]
def read(name):
    t = collections.OrderedDict()
    path = os.path.join(work, name)
    if os.path.exists(path):
        for line in open(path):
            case, value = line.split()
            t.setdefault(case, []).append(float(value))
    return {k: statistics.median(v) for k, v in t.items()}
ours, before, numpy = read("ours"), read("before"), read("numpy")
print(f"{'case':<28} {'ours':>9} {'before':>9} {'numpy':>9}  ours/numpy  ours/before  (ns per element or column; Gibbs in ms)")
for case, v in ours.items():
    b = before.get(case)
    n = numpy.get(case)
    print(f"{case:<28} {v:9.2f} {b if b else float('nan'):9.2f} {n if n else float('nan'):9.2f}"
          f"  {v / n if n else float('nan'):10.3f}  {v / b if b else float('nan'):11.3f}")
def ratio(a, b, what):
    print(f"{what}: {ours[a] / ours[b]:.3f}")
ratio("successdraw(p,1)", "rand(1,N)<p", "successdraw(p, 1) / rand(1, N) < p")
for shape in ("20x200000", "3x1000000"):
    ratio(f"urncounts(P,1)_{shape}", f"cumsum-idiom(1)_{shape}", f"urncounts(P, 1) / cumsum idiom, {shape}")
    ratio(f"urncounts(P,10)_{shape}", f"cumsum-idiom(10)_{shape}", f"urncounts(P, 10) / ten cumsum draws, {shape}")
ratio("toolbox", "host", "Gibbs iteration, toolbox / host")
PY
