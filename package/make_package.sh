#!/bin/sh
# make_package.sh [out-dir]: writes <out-dir>/<name>-<version>.tar.gz (default
# out-dir: build/), an Octave package made from the tree's current sources.
#
#   DESCRIPTION COPYING INDEX NEWS   from package/ (DESCRIPTION dated here, each
#                                    release of NEWS with its stream notes from
#                                    docs/streams.md)
#   inst/<command>.m                 the help text of every command, followed by
#                                    the %! tests of tests/octave/test_<command>.m
#                                    and, as %!function blocks, the test helpers
#                                    they call, so that `test <command>` runs them
#                                    (with_tests.sh)
#   inst/xtilecopy.m                 the host-level side of tilecopy, with its tests
#   inst/numerictoolbox_demo.m       the tour, with a smoke test of each part
#   inst/numerictoolbox_test.m       the script-based test, with a test that runs it
#   inst/numerictoolbox_parallel_demo.m  the same draws on 1, 2 and 4 workers (package/)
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

# NEWS (`news numerictoolbox`, which shows the file as it is): package/NEWS,
# newest release first, each release's section followed by the notes of the
# stream changes it made, from the list between <!-- streams --> and
# <!-- /streams --> in docs/streams.md, where a "### <version>" line heads the
# notes of each release.
streams=$(sed -n '/^<!-- streams -->$/,/^<!-- \/streams -->$/p' "$root/docs/streams.md" | sed '1d;$d')
if [ -z "$streams" ]; then
  echo "make_package: docs/streams.md has no stream notes between <!-- streams --> and <!-- /streams -->" >&2
  exit 1
fi
printf '%s\n' "$streams" | awk -v news="$here/NEWS" -v out="$pkg/NEWS" '
  function fail(message) { print "make_package: " message > "/dev/stderr"; failed = 1; exit 1 }
  /^### / { version = $2; releases[version] = 1; next }
  /^$/ { next }
  version == "" { fail("docs/streams.md: a stream note before the first ### <version> line") }
  { notes[version] = notes[version] "    " $0 "\n" }
  function close_section() {
    if (section == "" || !(section in notes)) return
    printf "\n ** Stream changes in %s (the same seed gives the same draws in every\n", section > out
    printf "    release, but where such a note says otherwise):\n\n%s", notes[section] > out
    shown[section] = 1
  }
  END {
    if (failed) exit 1
    while ((getline line < news) > 0) {
      if (line ~ /^Summary of changes in [^ ]+ [0-9.]+$/) {
        close_section()
        if (section != "") printf "\n" > out
        section = line; sub(/.* /, "", section)
        printf "%s\n", line > out
        blank = 0
        continue
      }
      if (line == "") { blank++; continue }  # kept only between lines of a section
      for (; blank > 0; blank--) printf "\n" > out
      printf "%s\n", line > out
    }
    close_section()
    for (v in releases)
      if (!(v in shown)) fail("docs/streams.md: stream notes of " v ", which package/NEWS has no section for")
  }' || exit 1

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
with_tests "$here/numerictoolbox_parallel_demo.m"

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
