#!/bin/sh
# install_route.sh <build dir> <work dir> <install subfolder> <source root> <octave> <cmake>
# `cmake --install` of the build into a prefix of its own, then a new Octave
# process that only adds the one installed folder to its path (no library path
# set) calls every command and reads its help (smoke_commands.m).
set -eu
build=$1
work=$2
subfolder=$3
root=$4
octave=$5
cmake=$6

rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix"
folder="$work/prefix/$subfolder"
env -u LD_LIBRARY_PATH -u OCTAVE_PATH HOME="$work" \
  "$octave" --norc --no-history --quiet --no-gui --eval "
    addpath ('$folder');
    addpath ('$root/tests/package');
    smoke_commands ('$folder', '$root/package/INDEX');"
