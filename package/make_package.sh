#!/bin/sh
# make_package.sh [out-dir]: writes <out-dir>/<name>-<version>.tar.gz (default
# out-dir: build/), an Octave package made from the tree's current sources.
#
#   DESCRIPTION COPYING INDEX NEWS   from package/ (DESCRIPTION dated here, NEWS
#                                    followed by the stream notes of docs/streams.md)
#   inst/<command>.m                 the help text of every command, followed by
#                                    the %! tests of tests/octave/test_<command>.m
#                                    and, as %!function blocks, the test helpers
#                                    they call, so that `test <command>` runs them
#   inst/xtilecopy.m                 the host-level side of tilecopy, with its tests
#   inst/<name>_demo.m, inst/tour/   the demo (octave/demo.m as tour.m, so as not to
#                                    shadow Octave's demo, and octave/demo/), each
#                                    part with a smoke test of its own
#   src/                             the sources the modules are built from and a
#                                    Makefile that builds them with their CMake rules
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)
here="$root/package"
name=$(sed -n 's/^Name: *//p' "$here/DESCRIPTION.in")
version=$(sed -n 's/^Version: *//p' "$here/DESCRIPTION.in")
date=$(git -C "$root" log -1 --format=%cs 2>/dev/null || date -u +%F)

stage="$out/package-stage"
pkg="$stage/$name"
rm -rf "$stage"
mkdir -p "$pkg/inst" "$pkg/src"

sed "s/@DATE@/$date/" "$here/DESCRIPTION.in" > "$pkg/DESCRIPTION"
cp "$here/COPYING" "$here/INDEX" "$pkg/"

# NEWS (`news numerictoolbox`) ends with the notes of every stream change, the
# list between <!-- streams --> and <!-- /streams --> in the README.
streams=$(sed -n '/^<!-- streams -->$/,/^<!-- \/streams -->$/p' "$root/docs/streams.md" | sed '1d;$d')
if [ -z "$streams" ]; then
  echo "make_package: docs/streams.md has no stream notes between <!-- streams --> and <!-- /streams -->" >&2
  exit 1
fi
{
  cat "$here/NEWS"
  echo
  echo " ** The same seed gives the same draws in every release, unless a note"
  echo "    below says that a stream changed, and why. Stream changes:"
  echo
  printf '%s\n' "$streams" | sed 's/^/    /'
} > "$pkg/NEWS"

# The test helpers of tests/octave as %!function blocks: every function of the
# file, its header comments dropped. Each function must close with endfunction.
as_test_functions() {
  awk '/^function[ (\[]/ { inside = 1 }
       inside { print "%!" $0 }
       /^endfunction/ { inside = 0 }
       END { if (inside) { print "make_package: " FILENAME ": a function without endfunction" > "/dev/stderr"; exit 1 } }' "$1"
}

# The helpers that the %! lines in $1 call, and those that they call in turn.
helpers_of() {
  found=""
  text=$(grep '^%!' "$1" || true)
  changed=1
  while [ $changed = 1 ]; do
    changed=0
    for helper in "$root"/tests/octave/*.m; do
      base=$(basename "$helper" .m)
      case "$base" in test_*|run_tests) continue ;; esac
      case " $found " in *" $base "*) continue ;; esac
      if printf '%s\n' "$text" | grep -qw "$base"; then
        found="$found $base"
        text="$text
$(cat "$helper")"
        changed=1
      fi
    done
  done
  echo $found
}

# inst/<name>.m: the file $1 followed by the %! tests of tests/octave/test_<name>.m.
with_tests() {
  base=$(basename "$1" .m)
  tests="$root/tests/octave/test_$base.m"
  {
    cat "$1"
    if [ -f "$tests" ]; then
      echo
      for helper in $(helpers_of "$tests"); do
        as_test_functions "$root/tests/octave/$helper.m"
      done
      grep '^%!' "$tests"
    fi
  } > "$pkg/inst/$base.m"
}

for help in "$root"/octave/help/*.m; do
  command=$(basename "$help" .m)
  if ! grep -qx " $command" "$here/INDEX"; then
    echo "make_package: $command has a help text but no line in package/INDEX" >&2
    exit 1
  fi
  with_tests "$help"
done
with_tests "$root/octave/xtilecopy.m"
cp "$here/${name}_demo.m" "$pkg/inst/"
mkdir -p "$pkg/inst/tour"
cp "$root/octave/demo.m" "$pkg/inst/tour/tour.m"
cp -R "$root/octave/demo" "$pkg/inst/tour/"

# Every source folder of the tree (new ones come along by themselves), but not
# the tests, benchmarks, documents, build outputs or the developer's Makefile.
for entry in "$root"/*; do
  case "$(basename "$entry")" in
    build|tests|bench|docs|Makefile|README.md) continue ;;
  esac
  cp -R "$entry" "$pkg/src/"
done
cp "$here/src.mk" "$pkg/src/Makefile"

tarball="$out/$name-$version.tar.gz"
tar -C "$stage" -czf "$tarball" "$name"
rm -rf "$stage"
echo "make_package: wrote $tarball"
