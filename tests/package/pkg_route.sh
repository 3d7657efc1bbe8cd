#!/bin/sh
# pkg_route.sh <source root> <work dir> <octave>
# The package as a user installs it: make_package.sh writes the tarball, and
# Octave processes of their own, each pointed at a package prefix and package
# lists inside <work dir> (HOME too), install it with `pkg install` (which
# shows a line per module built, and leaves stripped modules, 5 MB at most in
# all: check_folder.sh), load it, call every command and read its help
# (smoke_commands.m), show its NEWS with the stream notes, run its demo and the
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

in_octave "load, call, help, demo" "
  pkg load $name;
  addpath ('$root/tests/package');
  smoke_commands ('$folder', '$root/package/INDEX');
  evalc ('${name}_demo ()');"

# news shows the package's NEWS: every stream note of the README is in it.
in_octave "news" "news ('$name')" > "$work/news.txt"
notes=$(sed -n '/^<!-- streams -->$/,/^<!-- \/streams -->$/p' "$root/README.md" | grep -c '^- ' || true)
shown=$(grep -c '^    - ' "$work/news.txt" || true)
if [ "$notes" = 0 ] || [ "$shown" != "$notes" ]; then
  cat "$work/news.txt"; echo "pkg_route: news $name shows $shown of the README's $notes stream notes"; exit 1
fi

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
