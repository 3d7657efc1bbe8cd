#!/bin/sh
# pkg_route.sh <source root> <work dir> <octave>
# The package as a user installs it: make_package.sh writes the tarball, and
# Octave processes of their own, each pointed at a package prefix and package
# lists inside <work dir> (HOME too), install it with `pkg install` (which
# shows a line per module built, and leaves stripped modules, 5 MB at most in
# all: check_folder.sh), load it, call every command and read its help
# (smoke_commands.m), show its NEWS with the stream notes, run `pkg test` (every
# file with tests, all passing, the demo's smoke tests among them), unload it, and uninstall it, leaving nothing behind. No
# library path is set: the modules must find libvarigen by themselves.
set -eu
root=$1
work=$2
octave=$3

rm -rf "$work"
mkdir -p "$work/home"
sh "$root/package/make_package.sh" "$work"
tarball=$(ls "$work"/*.tar.gz)
name=$(sed -n 's/^Name: *//p' "$root/package/DESCRIPTION.in")
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION.in")
folder="$work/pkg/$name-$version"
commands=$(sed -n 's/^ \([a-z0-9_]*\)$/\1/p' "$root/package/INDEX" | tr '\n' ' ')

in_octave() {
  echo "pkg_route: $1"
  env -u LD_LIBRARY_PATH -u OCTAVE_PATH HOME="$work/home" \
    "$octave" --norc --no-history --quiet --no-gui --eval "
      pkg prefix '$work/pkg' '$work/pkg';
      pkg local_list '$work/local_list';
      pkg global_list '$work/global_list';
      $2"
}

# pkg runs the package's make with one job per processor that OMP_NUM_THREADS
# allows; the build's line per module reaches stderr while pkg keeps stdout.
export OMP_NUM_THREADS=4
in_octave "install" "pkg install '$tarball'" 2> "$work/install.err"
cat "$work/install.err"
count=$(echo $commands | wc -w)
built=$(grep -c "^numerictoolbox: built [a-z]* ([0-9]* of $count)$" "$work/install.err" || true)
if [ "$built" != "$count" ]; then
  echo "pkg_route: pkg install showed $built of $count modules built"; exit 1
fi
sh "$root/tests/package/check_folder.sh" "$folder"

in_octave "load, call, help" "
  pkg load $name;
  addpath ('$root/tests/package');
  smoke_commands ('$folder', '$root/package/INDEX');"

# news shows the package's NEWS: every stream note of docs/streams.md, under
# the release that made it.
in_octave "news" "news ('$name')" > "$work/news.txt"
sed -n '/^<!-- streams -->$/,/^<!-- \/streams -->$/p' "$root/docs/streams.md" > "$work/streams.txt"
releases=$(sed -n 's/^### //p' "$work/streams.txt")
[ -n "$releases" ] || { echo "pkg_route: docs/streams.md names no release of its stream notes"; exit 1; }
for release in $releases; do
  notes=$(awk -v r="$release" '/^### / { inside = $2 == r; next } inside && /^- /' "$work/streams.txt" | wc -l)
  shown=$(awk -v r="Summary of changes in $name $release" '/^Summary of changes in / { inside = $0 == r; next }
                                                         inside && /^    - /' "$work/news.txt" | wc -l)
  if [ "$notes" = 0 ] || [ "$shown" != "$notes" ]; then
    cat "$work/news.txt"
    echo "pkg_route: news $name shows $shown of the $notes stream notes of $release (docs/streams.md) under $release"
    exit 1
  fi
done

# pkg test: every .m file of the package carries tests, and they all pass.
(cd "$work" && in_octave "pkg test" "pkg test $name") > "$work/pkg_test.txt"
cat "$work/pkg_test.txt"
grep -qE '^ +FAIL +0$' "$work/pkg_test.txt" || { echo "pkg_route: pkg test $name failed"; exit 1; }
grep -qE '^0 \(of [0-9]+\) \.m files have no tests\.$' "$work/pkg_test.txt" ||
  { echo "pkg_route: pkg test $name found files without tests"; exit 1; }

in_octave "unload" "
  pkg load $name;
  pkg unload $name;
  assert (isempty (strfind (path (), '$work')));
  for command = strsplit (strtrim ('$commands'))
    assert (exist (command{1}), 0);
  endfor"

in_octave "uninstall" "
  pkg uninstall $name;
  assert (isempty (pkg ('list')));"
left=$(find "$work/pkg" -mindepth 1 2>/dev/null | head -5)
if [ -n "$left" ]; then
  echo "pkg_route: left behind after uninstall:"; echo "$left"
  exit 1
fi
echo "pkg_route: installed, used and uninstalled $name $version"
