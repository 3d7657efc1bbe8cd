#!/usr/bin/env bash
# Every benchmark folder's run.sh, one after the other, from the repository
# root. Every RATIO line they print (call, peer, regime, ours / peer's) goes
# into build/bench/ratios.tsv, behind the benchmark's name; then every ratio is
# drawn as one chart (bench/figures.png) and written into bench/README.md's
# figures section, and each command's median against its host peer as the
# chart and short table at a glance (bench/glance.png, the README's glance
# section). With folder names as arguments only those benchmarks run, and
# their lines replace theirs in the ratios of the last run.
cd "$(dirname "$0")/.."
out=build/bench
mkdir -p "$out"
if [ $# -gt 0 ]; then
  runs=()
  for name in "$@"; do runs+=("bench/$name/run.sh"); done
else
  runs=(bench/*/run.sh)
  : > "$out/ratios.tsv"
fi
touch "$out/ratios.tsv"
status=0
for run in "${runs[@]}"; do
  name=${run#bench/}
  name=${name%/run.sh}
  echo "==== bench/$name ===="
  bash "$run" 2>&1 | tee "$out/$name.log"
  [ "${PIPESTATUS[0]}" = 0 ] || { echo "bench/$name failed"; status=1; }
  awk -F'\t' -v n="$name" '$1 != n' "$out/ratios.tsv" > "$out/ratios.tsv.tmp"
  grep -P '^RATIO\t' "$out/$name.log" | sed "s/^RATIO/$name/" >> "$out/ratios.tsv.tmp"
  sort -s -t$'\t' -k1,1 "$out/ratios.tsv.tmp" > "$out/ratios.tsv"  # benchmarks in the order they run
  rm -f "$out/ratios.tsv.tmp"
done
read -r rows glance_rows < <(/usr/bin/python3 bench/figures.py "$out/ratios.tsv" "$out" README.md bench/README.md) || exit 1
gnuplot -e "data='$out/chart.dat'; rows=$rows; out='bench/figures.png'" bench/chart.gp || status=1
gnuplot -e "data='$out/glance.dat'; rows=$glance_rows; out='bench/glance.png'" bench/glance.gp || status=1
echo "==== $(wc -l < "$out/ratios.tsv") ratios in $out/ratios.tsv: every one in bench/README.md and bench/figures.png," \
     "one per command and regime in the README and bench/glance.png"
exit $status
