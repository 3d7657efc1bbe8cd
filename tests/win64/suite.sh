#!/bin/sh
# suite.sh <ctest> <suite folder of the win64 build>: runs the tests of one
# suite of the Windows build (under Wine, as that build's CTest runs them).
# Fails when one fails; when one skipped itself, prints its reason
# (SKIPPED: <test>: <reason>) and exits 77, so that the suite is reported as
# skipped, by name, in the run of the default build.
ctest=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$("$ctest" --test-dir "$dir" --output-on-failure 2>&1)
status=$?
echo "$out"
[ $status = 0 ] || exit $status
skipped=$(echo "$out" | sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p')
[ -n "$skipped" ] || exit 0
sh "$here/../skip_reasons.sh" "$dir/Testing/Temporary/LastTest.log" $skipped
exit 77
