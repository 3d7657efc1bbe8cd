#!/usr/bin/env bash
# Every benchmark folder's run.sh, one after the other, from the repository
# root. Every RATIO line they print (call, peer, regime, ours / peer's) goes
# into build/bench/ratios.tsv, behind the benchmark's name; then the ratios are
# drawn as one chart (bench/figures.png) and written into the README's figures
# section. With folder names as arguments only those benchmarks run, and their
# lines replace theirs in the ratios of the last run.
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
rows=$(/usr/bin/python3 bench/figures.py "$out/ratios.tsv" "$out/chart.dat" README.md) || exit 1
gnuplot -e "data='$out/chart.dat'; rows=$rows; out='bench/figures.png'" bench/chart.gp || status=1
echo "==== $(wc -l < "$out/ratios.tsv") ratios in $out/ratios.tsv, drawn in bench/figures.png and written to README.md"
exit $status
