#!/bin/bash
# Array utilities against Octave's own functions, in one run (from the repo
# root, after a default build): valuetally against accumarray, refillsparse
# against sparse(i, j, v, m, n), and pairstore on narrow and wide history
# matrices. Set TOOLBOX_OCTAVE_DIR to time modules built elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="$(cd "${TOOLBOX_OCTAVE_DIR:-build/octave}" && pwd)"  # absolute: run() changes folder
octave-cli --norc --quiet --eval "addpath('$dir'); run('$PWD/bench/arrayutil/compare.m')" 2>&1 |
  grep -v "ignoring const execution_exception"
