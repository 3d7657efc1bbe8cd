#!/bin/bash
# Leak check of the Octave modules: one Octave process under valgrind's
# memcheck runs the hostile-argument sweep of every command (hundreds of
# calls each, refused calls included); any memory definitely lost from a
# call into a module fails the check.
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
code="addpath ('$modules'); addpath ('$sweep'); for c = {${list%, }}, hostile_sweep (c{1}); end"

echo "octave_leaks: ${#commands[@]} commands under valgrind (log: $log)"
status=0
valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --num-callers=40 --log-file="$log" \
  octave-cli --norc --no-history --quiet --no-gui --eval "$code" >"$log.out" 2>&1 || status=$?
grep '^sweep ' "$log.out" || true
if [ "$status" -ne 0 ]; then
  echo "octave_leaks: Octave ended with status $status under valgrind; see $log.out"
  exit 1
fi

# Loss records whose allocation passed through a module.
python3 - "$log" "$modules" <<'PY'
import re, sys
log, modules = sys.argv[1], sys.argv[2]
records, current = [], None
for line in open(log, errors="replace"):
    body = re.sub(r"^==\d+== ?", "", line.rstrip("\n"))
    if re.match(r"[\d,]+ (\([\d,]+ direct, [\d,]+ indirect\) )?bytes in [\d,]+ blocks are definitely lost", body):
        current = [body]
        records.append(current)
    elif current is not None:
        if body == "":
            current = None
        else:
            current.append(body)
leaks = [r for r in records if any(modules in l or ".mex" in l for l in r)]
for r in leaks:
    print("\n".join(r) + "\n")
print("octave_leaks: %d loss record(s) from the modules, %d from Octave itself" % (len(leaks), len(records) - len(leaks)))
sys.exit(1 if leaks else 0)
PY
