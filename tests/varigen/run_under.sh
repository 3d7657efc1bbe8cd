#!/bin/sh
# run_under.sh RUNNER [RUNNER ARGUMENTS...] TEST [TEST ARGUMENTS...]
# Runs a test binary under another processor or system (an emulator such as
# qemu-x86_64 -cpu Nehalem, or Wine). Without the runner on this machine the
# suite says so in one line and exits 77, which CTest reports as skipped.
if ! command -v "$1" >/dev/null 2>&1; then
  echo "SKIPPED: $1 is not installed on this machine"
  exit 77
fi
exec "$@"
