#!/bin/sh
# Runs the varigen benchmark from the default build tree (it builds nothing)
# and numpy at the same points, and prints the ratios of both.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bench="$root/build/cmake/default/bench/varigen/varigen_bench"
if [ ! -x "$bench" ]; then
  echo "run.sh: $bench is missing; build first: cmake --preset default && cmake --build --preset default" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=false \
  --benchmark_out="$out" --benchmark_out_format=json "$@" > /dev/null
/usr/bin/python3 "$here/compare.py" "$out"
