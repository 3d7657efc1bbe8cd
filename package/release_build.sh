#!/bin/sh
# release_build.sh <build dir> [cmake options...]: configures and builds the
# Octave modules as users install them (make install, pkg install): a release
# build without debug information, tests and benchmarks left out, JOBS
# compilations at a time (default: one per processor), and one line on stderr
# as each module is done, so that a wait inside `pkg install`, which keeps the
# build's own output to show only if it fails, is visible. Then
#   cmake --install <build dir> --strip [--component modules] --prefix <prefix>
# installs the modules stripped.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
shift
cmake=${CMAKE:-cmake}
jobs=${JOBS:-$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)}
say() { echo "numerictoolbox: $*" >&2; }

start=$(date +%s)
say "configuring the release build in $build"
"$cmake" -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DTOOLBOX_OCTAVE=ON -DTOOLBOX_TESTS=OFF -DTOOLBOX_BENCH=OFF -DTOOLBOX_OUT_DIR="$build/out" "$@"
total=$(cat "$build/octave_module_count")
say "building $total modules, $jobs compilations at a time"
rm -f "$build/build.status"
{ "$cmake" --build "$build" --target toolbox_octave_modules --parallel "$jobs" 2>&1; echo $? > "$build/build.status"; } |
  awk -v total="$total" '
    { print; fflush () }
    /Built target [A-Za-z0-9_]+_octave$/ {
      name = $NF; sub (/_octave$/, "", name)
      printf "numerictoolbox: built %s (%d of %d)\n", name, ++n, total > "/dev/stderr"; fflush ("/dev/stderr")
    }'
status=$(cat "$build/build.status")
if [ "$status" != 0 ]; then
  say "the build of the modules FAILED (its output is on stdout)"
  exit "$status"
fi
say "built $total modules in $(( $(date +%s) - start )) s"
