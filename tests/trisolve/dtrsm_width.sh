#!/bin/bash
# The solves' own call of dtrsm_ reads its integers in 64 bits: the program
# given (Octave, or the stand-in driver solve_once) solves x = [3 2] with
# fwdsubst and x = [0.5 5] with backsubst, under dtrsm_width.gdb, which sets
# the high 32 bits of the order each module passes. The BLAS must refuse both
# calls (both right-hand sides come back as [6 5]), and each call must go from
# the module into the 64-bit OpenBLAS. Exits with 77, skipped, where ptrace is
# not permitted.
#   dtrsm_width.sh <0|1: check where the global name dtrsm_ leads> <program> [arguments]
set -u
check_global=$1
shift
here=$(dirname "$0")
unset DEBUGINFOD_URLS  # no symbol downloads: the names the check reads are the libraries' own
out=$(gdb -q -batch -ex "set \$check_global = $check_global" -x "$here/dtrsm_width.gdb" --args "$@" 2>&1)
# Where ptrace is not permitted (many containers) gdb cannot start the program:
# the check cannot run there, which is no fault of the solves.
if ! echo "$out" | grep -q "^width check: " &&
   echo "$out" | grep -qE "ptrace: Operation not permitted|Could not trace the inferior process"; then
  echo "SKIPPED: ptrace is not permitted here, so gdb cannot run the width check of dtrsm_"
  exit 77
fi
status=0
fail() { echo "FAILED: $1"; status=1; }

echo "$out" | grep -E "width check|x = |parameter number|error"
callees=$(echo "$out" | grep -c "^width check: callee: ")
[ "$callees" = 2 ] || fail "expected 2 calls of dtrsm_, saw $callees"
echo "$out" | grep "^width check: callee: " | grep -qv "^width check: callee: dtrsm_ in section .text of .*libopenblas64\.so" \
  && fail "a call reached a dtrsm_ outside the 64-bit OpenBLAS"
echo "$out" | grep "^width check: caller: " | grep -qvE "^width check: caller: .* in section .text of .*/(fwdsubst|backsubst)\.mex(a64)?$" \
  && fail "a call of dtrsm_ came from elsewhere than a module of the solves"
for command in fwdsubst backsubst; do
  echo "$out" | grep -qx "$command: x = 6 5" || fail "$command: the BLAS did not refuse the order with its high bits set"
done
refusals=$(echo "$out" | grep -cE "DTRSM +parameter number +5 had an illegal value")
[ "$refusals" = 2 ] || fail "expected the BLAS's refusal of parameter 5 twice, saw $refusals"
if [ "$check_global" = 1 ]; then
  echo "$out" | grep -q "^width check: global: dtrsm_ in section .text of " || fail "no global dtrsm_ seen"
  echo "$out" | grep "^width check: global: " | grep -q "openblas64" && fail "the 64-bit OpenBLAS entered the global scope"
fi
[ $status = 0 ] || echo "$out"
exit $status
