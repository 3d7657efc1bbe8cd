#!/bin/bash
# Leak check of the Octave modules: one Octave process under valgrind's
# memcheck runs the hostile-argument sweep of every command (hundreds of
# calls each, refused calls included). Any block allocated in a module call
# and left at exit fails the check, whether lost or still reachable: Octave
# keeps a pointer to memory that it takes out of a call's cleanup (a list
# given to mxSetDimensions, for one), so such a leak shows as reachable.
# So does any memory error that memcheck finds in a module.
#   octave_leaks.sh <folder of the Octave modules> [command ...]
# The valgrind log is kept beside the modules' folder (valgrind-octave.log).
set -euo pipefail
modules=$(cd "$1" && pwd)
shift
sweep=$(cd "$(dirname "$0")/../octave" && pwd)
log="$(dirname "$modules")/valgrind-octave.log"
commands=("$@")
if [ ${#commands[@]} -eq 0 ]; then
  commands=(logfact trigamma tetragamma successdraw urncounts shapedraw drawstate tilecopy valuetally
            refillsparse aliascheck pairstore fwdsubst backsubst opcharge)
fi
list=$(printf "'%s', " "${commands[@]}")
code="addpath ('$modules'); addpath ('$sweep'); for c = {${list%, }}, hostile_sweep (c{1}, 1, true); end"

echo "octave_leaks: ${#commands[@]} commands under valgrind (log: $log)"
status=0
# --keep-debuginfo: Octave unloads the modules before valgrind reports the
# leaks, whose stacks would otherwise show ??? for every module frame.
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=all --num-callers=40 --keep-debuginfo=yes \
  --log-file="$log" \
  octave-cli --norc --no-history --quiet --no-gui --eval "$code" >"$log.out" 2>&1 || status=$?
grep '^sweep ' "$log.out" || true
if [ "$status" -ne 0 ]; then
  echo "octave_leaks: Octave ended with status $status under valgrind; see $log.out"
  exit 1
fi

# Loss records and memory errors whose stack passes through a module.
python3 - "$log" "$modules" <<'PY'
import re, sys
log, modules = sys.argv[1], sys.argv[2]
blocks, current = [], []
for line in open(log, errors="replace"):
    body = re.sub(r"^==\d+== ?", "", line.rstrip("\n"))
    if body == "":
        if current:
            blocks.append(current)
        current = []
    else:
        current.append(body)
if current:
    blocks.append(current)
leak = re.compile(r"[\d,]+ (\([\d,]+ direct, [\d,]+ indirect\) )?bytes in [\d,]+ blocks are "
                  r"((definitely|indirectly|possibly) lost|still reachable)")
error = re.compile(r"(Invalid (read|write|free)|Conditional jump|Use of uninitialised|Syscall param|Mismatched free|"
                   r"Source and destination overlap|Argument .* fishy)")
# What the dynamic loader keeps for a library that a module opens (the BLAS
# of the solves) stays for the process's life by design.
in_module = lambda b: any(modules in l or ".mex" in l or "mexFunction" in l for l in b) and \
    not any("dlopen" in l or "_dl_" in l for l in b)
leaks = [b for b in blocks if leak.match(b[0])]
errors = [b for b in blocks if error.match(b[0])]
# A dimension list that Octave made for an argument and lost when the
# module's later data request converted the argument counts as the module's
# leak: a module asks for such an argument's data first.
found = [b for b in leaks + errors if in_module(b)]
for b in found:
    print("\n".join(b) + "\n")
print("octave_leaks: %d leak(s) and memory error(s) in the modules; %d leak(s) and %d error(s) elsewhere (Octave, the loader)"
      % (len(found), len([b for b in leaks if not in_module(b)]), len([b for b in errors if not in_module(b)])))
sys.exit(1 if found else 0)
PY
