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
#                                    (with_tests.sh)
#   inst/xtilecopy.m                 the host-level side of tilecopy, with its tests
#   inst/numerictoolbox_demo.m       the tour, with a smoke test of each part
#   inst/numerictoolbox_test.m       the script-based test, with a test that runs it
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

# inst/<name>.m: the host-level file $1 followed by its tests (with_tests.sh).
with_tests() {
  sh "$here/with_tests.sh" "$1" "$pkg/inst/$(basename "$1")"
}

for help in "$root"/octave/help/*.m; do
  command=$(basename "$help" .m)
  if ! grep -qx " $command" "$here/INDEX"; then
    echo "make_package: $command has a help text but no line in package/INDEX" >&2
    exit 1
  fi
  with_tests "$help"
done
for file in xtilecopy numerictoolbox_demo numerictoolbox_test; do
  with_tests "$root/octave/$file.m"
done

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
