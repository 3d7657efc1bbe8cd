#!/bin/bash
# when_ready.sh <win64 build folder> [--wine] <command...>: runs the command
# once the Windows build is there (make build-win64, which make test runs
# first) and, with --wine, Wine's 64-bit loader; otherwise says which is
# missing in one line and exits 77, which CTest reports as skipped.
build=$1; shift
if [ ! -f "$build/build.ninja" ]; then
  echo "SKIPPED: no Windows build in $build (make build-win64)"
  exit 77
fi
if [ "$1" = --wine ]; then
  shift
  if [ ! -x /usr/lib/wine/wine64 ] && ! command -v wine64 > /dev/null; then
    echo "SKIPPED: wine64 is not installed (Debian: wine, wine64), so the Windows programs cannot run"
    exit 77
  fi
fi
exec "$@"
