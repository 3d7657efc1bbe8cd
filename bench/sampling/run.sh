#!/usr/bin/env bash
# The sampling commands against numpy (Generator.binomial, standard_gamma,
# multinomial) and Octave (binornd and mnrnd of the statistics package, randg),
# at the same points (points.txt), in one run. Prints nanoseconds per draw
# (per count vector for multinomial) and the ratios ours / peer: below 1 is
# faster than the peer.
# Then what the modules add to the library calls they make (Google Benchmark,
# module entry through the stand-in host against a plain loop of the calls).
# Run from the repository root after a default build; TOOLBOX_OCTAVE_DIR and
# TOOLBOX_BENCH_DIR point at the modules and benchmarks of another build.
set -euo pipefail
cd "$(dirname "$0")/../.."
here=bench/sampling
octave_dir=${TOOLBOX_OCTAVE_DIR:-$PWD/build/octave}
bench=${TOOLBOX_BENCH_DIR:-build/cmake/default/bench}/sampling/sampling_bench
numpy=$(mktemp)
octave=$(mktemp)
trap 'rm -f "$numpy" "$octave"' EXIT

/usr/bin/python3 "$here/numpy_side.py" "$here/points.txt" > "$numpy"
octave-cli --norc --quiet --eval "addpath('$octave_dir'); addpath('$here'); octave_side('$here/points.txt')" \
  2>/dev/null | grep -E '^(binomial|gamma|multinomial) ' > "$octave"

printf '%-12s %-8s %-8s %10s %10s %10s %12s %12s\n' kind first second "ours ns" "numpy ns" "ours/numpy" "Octave ns" "ours/Octave"
paste -d' ' "$octave" "$numpy" | awk '{
  if ($1 != $6 || $2 != $7 || $3 != $8) { print "points differ: " $0; exit 1 }
  octave = ($5 == "NaN") ? sprintf("%12s %12s", "n/a", "n/a") : sprintf("%12.1f %12.4f", $5, $4 / $5)
  printf "%-12s %-8s %-8s %10.1f %10.1f %10.3f %s\n", $1, $2, $3, $4, $9, $4 / $9, octave
  if ($1 == "binomial") { command = "successdraw"; point = "n = " $2 ", p = " $3 }
  else if ($1 == "gamma") { command = "shapedraw"; point = "shape " $2 }
  else { command = "urncounts"; point = "n = " $2 ", K = " $3 }
  printf "RATIO\t%s, %s\tnumpy\treused\t%.4g\n", command, point, $4 / $9
  if ($5 != "NaN") printf "RATIO\t%s, %s\tOctave\treused\t%.4g\n", command, point, $4 / $5
}'

if [ -x "$bench" ]; then
  echo "-- the modules against their library calls alone, per element (ours / direct):"
  "$bench" --benchmark_format=csv 2>/dev/null | awk -F, '
    /^"(module|direct)_/ { gsub(/"/, "", $1); split($1, q, "_"); t[q[1] "_" q[2]] = $4 }
    END {
      for (k in t) if (k ~ /^module_/) {
        d = k; sub(/^module_/, "direct_", d);
        printf "  %-22s %8.2f ns  %8.2f ns  %6.3f\n", substr(k, 8), t[k] * 1e6 / (k ~ /multinomial/ ? 65536 : 1048576),
               t[d] * 1e6 / (k ~ /multinomial/ ? 65536 : 1048576), t[k] / t[d]
        printf "RATIO\t%s module call\tthe library calls alone\tcompute\t%.4g\n", substr(k, 8), t[k] / t[d]
      }
    }' | sort
fi
