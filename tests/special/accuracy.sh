#!/bin/sh
# accuracy.sh [arguments per range]: builds tests/special/accuracy.cpp in the
# default build and prints the accuracy of logfact, trigamma and tetragamma
# against MPFR, range by range, as a Markdown table (default 100000 arguments
# per range; docs/maths.md shows the table).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/cmake/default/build.ninja ] || cmake --preset default > /dev/null
cmake --build --preset default --target special_accuracy > /dev/null
echo "accuracy.sh: $(uname -m), $(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)"
build/cmake/default/tests/special/special_accuracy "${1:-100000}"
