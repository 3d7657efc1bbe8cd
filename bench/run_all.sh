#!/usr/bin/env bash
# Every benchmark folder's run.sh, one after the other, from the repository root.
cd "$(dirname "$0")/.."
status=0
for run in bench/*/run.sh; do
  echo "==== ${run%/run.sh} ===="
  bash "$run" || status=1
done
exit $status
