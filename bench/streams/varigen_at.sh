#!/bin/sh
# varigen_at.sh REVISION FOLDER
# Builds libvarigen as the commit REVISION of this repository built it: a
# detached worktree of REVISION in FOLDER (outside the source tree, e.g.
# /tmp/varigen-old), configured by its own default preset, and only its
# varigen target built. Prints the library's path, for stream_difference and
# build_speed. Remove the worktree afterwards with
#   git worktree remove --force FOLDER
set -e
if [ $# -ne 2 ]; then
  echo "usage: varigen_at.sh REVISION FOLDER" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -e "$2" ]; then
  git -C "$here" worktree add --detach "$2" "$1" >&2
fi
cd "$2"
cmake --preset default >&2
cmake --build --preset default --target varigen >&2
lib=$(find "$2/build" -name libvarigen.so -newer CMakePresets.json | head -n 1)
[ -n "$lib" ] || { echo "varigen_at.sh: no libvarigen.so was built in $2" >&2; exit 1; }
echo "$lib"
