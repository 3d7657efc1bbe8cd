#!/bin/bash
# pairstore on narrow and wide history matrices, in one run (from the repo
# root, after a default build). Set TOOLBOX_OCTAVE_DIR to time modules built
# elsewhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir="$(cd "${TOOLBOX_OCTAVE_DIR:-build/octave}" && pwd)"  # absolute: run() changes folder
octave-cli --norc --quiet --eval "addpath('$dir'); run('$PWD/bench/arrayutil/compare.m')" 2>&1 |
  grep -v "ignoring const execution_exception"
