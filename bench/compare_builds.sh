#!/usr/bin/env bash
# compare_builds.sh BEFORE [ROUNDS]: valuetally and the special functions of
# this tree against those of another checkout BEFORE (say, main in a temporary
# worktree), both after a default build, side by side in one run:
#   - the Google Benchmark loops (bench/arrayutil's tally_bench, bench/
#     polygamma's element loops): each tree's binary in turn, ROUNDS rounds
#     (default 7), the order swapped from round to round, the median of each
#     case's per-round ratios;
#   - whole calls in Octave: valuetally on the cases of bench/wholecall,
#     logfact, trigamma and tetragamma on those of bench/polygamma, both trees'
#     modules in one process (BEFORE's under the names <command>_before), the
#     calls alternating in pairs, the median of the pairs' ratios, in reused
#     memory and in fresh pages as bench/wholecall sets them.
# Prints one line per case: the medians of both trees and after / before.
# Run from this tree's root. Writes nothing but a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
before=$(cd "$1" && pwd)
rounds=${2:-7}
after=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One Google Benchmark binary of each tree, `rounds` times in turn; prints
# "case<TAB>before ms<TAB>after ms<TAB>after/before" per case, medians.
gbench_side_by_side() {
  local binary=$1 filter=$2
  for tree in "$before" "$after"; do
    [ -x "$tree/build/cmake/default/$binary" ] || { echo "  $tree/build/cmake/default/$binary is not built"; return; }
  done
  : > "$work/runs"
  for ((r = 0; r < rounds; ++r)); do
    local order=("$before" "$after")
    ((r % 2)) && order=("$after" "$before")
    for tree in "${order[@]}"; do
      local side=after
      [ "$tree" = "$before" ] && side=before
      "$tree/build/cmake/default/$binary" --benchmark_filter="$filter" --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
        awk -F, -v side=$side -v r=$r '/_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); print r, side, $1, $3 }' \
        >> "$work/runs"
    done
  done
  awk '
    function median(list, n,    i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && list[j - 1] > list[j]; --j) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
      return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
    }
    { t[$3, $1, $2] = $4; cases[$3] = 1; runs[$1] = 1 }
    END {
      for (c in cases) {
        nb = na = nr = 0
        for (r in runs) {
          b = t[c, r, "before"]; a = t[c, r, "after"]
          B[++nb] = b; A[++na] = a; R[++nr] = a / b
        }
        printf "  %-34s %9.2f %9.2f   %.3f\n", c, median(B, nb), median(A, na), median(R, nr)
      }
    }' "$work/runs" | sort
}

echo "-- loops alone (Google Benchmark, $rounds rounds): case, before ms, after ms, after / before"
gbench_side_by_side bench/arrayutil/tally_bench 'module_tally'
gbench_side_by_side bench/polygamma/polygamma_bench '^ours_'

# Both trees' Octave modules in one folder, BEFORE's renamed.
for command in valuetally logfact trigamma tetragamma; do
  cp "$after/build/octave/$command.mex" "$work/"
  cp "$before/build/octave/$command.mex" "$work/${command}_before.mex"
done
cat > "$work/side_by_side.m" <<'EOF'
1;
function pairs_of (call, ours, theirs, pairs)
  ours (); theirs ();  # warm
  t = zeros (pairs, 2);
  for k = 1:pairs
    if (mod (k, 2))
      tic; y = theirs (); t(k, 1) = toc; clear y;
      tic; y = ours (); t(k, 2) = toc; clear y;
    else
      tic; y = ours (); t(k, 2) = toc; clear y;
      tic; y = theirs (); t(k, 1) = toc; clear y;
    endif
  endfor
  printf ("  %-52s %9.2f %9.2f   %.3f\n", call, 1e3 * median (t(:, 1)), 1e3 * median (t(:, 2)), ...
          median (t(:, 2) ./ t(:, 1)));
endfunction

pairs = 15;
rand ("seed", 12);
x = floor (rand (1e7, 1) * 1000) + 1;
x50 = floor (rand (1e7, 1) * 50) + 1;
x6 = floor (rand (1e7, 1) * 1e6) + 1;
x5 = floor (rand (1e7, 1) * 1e5) + 1;
tallies = {"valuetally(x), 10^7 doubles in 1..1000", x, {};
           "valuetally(x, 1000), 10^7 doubles in 1..1000", x, {1000};
           "valuetally(x), 10^7 doubles in 1..50", x50, {};
           "valuetally(x, 50), 10^7 doubles in 1..50", x50, {50};
           "valuetally(x), 10^6 doubles in 1..50", x50(1:1e6), {};
           "valuetally(x, 50), 10^6 doubles in 1..50", x50(1:1e6), {50};
           "valuetally(x), 10^7 int32 in 1..1000", int32(x), {};
           "valuetally(x, 1000), 10^7 int32 in 1..1000", int32(x), {1000};
           "valuetally(x), 10^7 int32 in 1..50", int32(x50), {};
           "valuetally(x, 50), 10^7 int32 in 1..50", int32(x50), {50};
           "valuetally(x), 10^7 doubles in 1..10^6", x6, {};
           "valuetally(x, 10^6), 10^7 doubles in 1..10^6", x6, {1e6};
           "valuetally(x), 10^7 int32 in 1..10^6", int32(x6), {};
           "valuetally(x, 10^6), 10^7 int32 in 1..10^6", int32(x6), {1e6};
           "valuetally(x), 10^7 doubles in 1..10^5", x5, {}};
for k = 1:rows (tallies)
  [call, y, n] = tallies{k, :};
  if (! isequal (valuetally (y, n{:}), valuetally_before (y, n{:})))
    error ("side_by_side: the two valuetally differ on %s", call);
  endif
  pairs_of (call, @() valuetally (y, n{:}), @() valuetally_before (y, n{:}), pairs);
endfor
clear x x50 x6 x5 y tallies

rand ("state", 20261220);
for n = [2e6 1e7]
  u = rand (n, 1);
  sets = {"uniform in (0, 100)", 100 * u; "log-uniform in (1e-10, 1e10)", 10 .^ (20 * u - 10)};
  clear u;
  for s = 1:rows (sets)
    x = sets{s, 2};
    label = sprintf ("%.0e doubles %s", n, sets{s, 1});
    commands = {"logfact", @logfact, @logfact_before; "trigamma", @trigamma, @trigamma_before;
                "tetragamma", @tetragamma, @tetragamma_before};
    for c = 1:rows (commands)
      [name, ours, theirs] = commands{c, :};
      if (! isequal (ours (x), theirs (x)))
        error ("side_by_side: the two %s differ on %s", name, label);
      endif
      pairs_of ([name ", " label], @() ours (x), @() theirs (x), pairs);
    endfor
  endfor
endfor
EOF
octave_side_by_side() {
  octave-cli --norc --no-history --quiet --eval "addpath('$work'); run('$work/side_by_side.m')" 2>&1 |
    grep -v "execution_exception"
}
echo "-- whole calls in Octave, reused memory: call, before ms, after ms, after / before (median of 15 pairs)"
octave_side_by_side
echo "-- whole calls in Octave, fresh pages"
MALLOC_MMAP_THRESHOLD_=131072 MALLOC_TOP_PAD_=0 MALLOC_TRIM_THRESHOLD_=0 octave_side_by_side
