#!/bin/bash
# Runs a Windows program under Wine's 64-bit loader:
#   wine_run.sh <prefix folder> <DLL folder>... -- <program.exe> [arguments...]
# or, as CTest's emulator, with the DLL folders first and the program after
# them (every argument that ends in .exe starts the program's part).
# The prefix is the build's own (never ~/.wine), made on first use; the DLL
# folders go on the search path. Without Wine it says so in one line and
# exits 77, which CTest reports as skipped.
set -u
prefix=$1; shift
path=""
while [ $# -gt 0 ]; do
  case $1 in
    --) shift; break ;;
    *.exe) break ;;
    *) path="$path${path:+;}Z:$1"; shift ;;
  esac
done
wine=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine=$candidate; break; fi
done
if [ -z "$wine" ]; then
  echo "SKIPPED: wine64 is not installed (Debian: wine, wine64), so the Windows suites cannot run"
  exit 77
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPATH="$path"
mkdir -p "$prefix"
# The first start makes the prefix, which takes a while; one process does it.
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    echo "making the Wine prefix $prefix (once)" >&2
    "$wine" wineboot --init > /dev/null 2>&1
    "$(dirname "$wine")/wineserver" -w 2>/dev/null || true
  fi
) 9> "$prefix.lock"
exec "$wine" "$@"
