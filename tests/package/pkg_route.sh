#!/bin/sh
# pkg_route.sh <source root> <work dir> <octave>
# The package as a user installs it: make_package.sh writes the tarball, and
# Octave processes of their own, each pointed at a package prefix and package
# lists inside <work dir> (HOME too), install it with `pkg install`, load it,
# call every command and read its help (smoke_commands.m), run its demo and the
# %! tests it carries, unload it, and uninstall it, leaving nothing behind. No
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

in_octave "install" "pkg install '$tarball'"

in_octave "load, call, help, demo" "
  pkg load $name;
  addpath ('$root/tests/package');
  smoke_commands ('$folder', '$root/package/INDEX');
  evalc ('${name}_demo ()');"

in_octave "the %! tests of every command" "
  pkg load $name;
  failed = {};
  for command = strsplit (strtrim ('$commands'))
    [passed, total] = test (command{1}, 'quiet', stdout);
    printf ('%s: %d of %d passed\n', command{1}, passed, total);
    if (total == 0 || passed < total)
      failed{end+1} = command{1};
    endif
  endfor
  if (! isempty (failed))
    error ('tests failed: %s', strjoin (failed, ' '));
  endif"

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
