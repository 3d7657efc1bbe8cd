#!/bin/sh
# install_route.sh <source root> <work dir> <install subfolder> <octave> <cmake>
# What `make install` does, into a prefix of its own: the release build
# (release_build.sh) and `cmake --install --strip`; the folder holds stripped
# modules, 5 MB at most (check_folder.sh); then a new Octave process that only
# adds the one installed folder to its path (no library path set) calls every
# command and reads its help (smoke_commands.m).
set -eu
root=$1
work=$2
subfolder=$3
octave=$4
cmake=$5

rm -rf "$work"
JOBS=4 CMAKE="$cmake" sh "$root/package/release_build.sh" "$work/build"
"$cmake" --install "$work/build" --strip --prefix "$work/prefix"
folder="$work/prefix/$subfolder"
sh "$root/tests/package/check_folder.sh" "$folder"
env -u LD_LIBRARY_PATH -u OCTAVE_PATH HOME="$work" \
  "$octave" --norc --no-history --quiet --no-gui --eval "
    addpath ('$folder');
    addpath ('$root/tests/package');
    smoke_commands ('$folder', '$root/package/INDEX');"
