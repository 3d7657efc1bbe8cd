#!/bin/sh
# with_tests.sh SOURCE OUT: writes OUT, the host-level file SOURCE (a help
# text, xtilecopy.m, the demo or the script-based test) followed by the %!
# tests of tests/octave/test_<name>.m and, as %!function blocks, the test
# helpers of tests/octave that they call, so that `test <name>` runs them
# wherever the file lies: in build/octave, in an install and in the package.
# Without tests/octave (the package's own sources), OUT is SOURCE as it is.
set -eu
source=$1
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
base=$(basename "$source" .m)
tests="$root/tests/octave/test_$base.m"

# The test helpers of tests/octave as %!function blocks: every function of the
# file, its header comments dropped. Each function must close with endfunction.
as_test_functions() {
  awk '/^function[ (\[]/ { inside = 1 }
       inside { print "%!" $0 }
       /^endfunction/ { inside = 0 }
       END { if (inside) { print "with_tests: " FILENAME ": a function without endfunction" > "/dev/stderr"; exit 1 } }' "$1"
}

# The helpers that the %! lines in $1 call, and those that they call in turn.
helpers_of() {
  found=""
  text=$(grep '^%!' "$1" || true)
  changed=1
  while [ $changed = 1 ]; do
    changed=0
    for helper in "$root"/tests/octave/*.m; do
      name=$(basename "$helper" .m)
      case "$name" in test_*|run_tests) continue ;; esac
      case " $found " in *" $name "*) continue ;; esac
      if printf '%s\n' "$text" | grep -qw "$name"; then
        found="$found $name"
        text="$text
$(cat "$helper")"
        changed=1
      fi
    done
  done
  echo $found
}

{
  cat "$source"
  if [ -f "$tests" ]; then
    echo
    for helper in $(helpers_of "$tests"); do
      as_test_functions "$root/tests/octave/$helper.m"
    done
    grep '^%!' "$tests"
  fi
} > "$out.new"
mv "$out.new" "$out"
