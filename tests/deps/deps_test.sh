#!/bin/sh
# The package names that platform/deps.sh chooses, and what it does as root,
# against a made-up apt: apt-cache, dpkg-query, apt-get and id are stand-ins
# on PATH that answer from OFFERED (what apt can install), INSTALLED and
# UID_IS. As a user without root, deps.sh prints the line to run and changes
# nothing; as root, the stand-in apt-get writes each call to a record (update
# offers AFTER_UPDATE from then on; install fails when INSTALL_FAILS is set,
# update while its lock is held, LOCKED_TIMES times).
#   deps_test.sh <platform/deps.sh>
set -u
deps=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

cat > "$fake/apt-cache" <<'SH'
#!/bin/sh
[ -f "$FAKE/updated" ] && OFFERED="$OFFERED $AFTER_UPDATE"
case $1 in
  pkgnames) for p in $OFFERED $INSTALLED; do case $p in "$2"*) echo "$p" ;; esac; done | sort -u ;;
  policy) shift
          for p in "$@"; do
            case " $OFFERED $INSTALLED " in *" $p "*) printf '%s:\n  Installed: (none)\n  Candidate: 1.0\n' "$p" ;; esac
          done ;;
esac
SH
cat > "$fake/dpkg-query" <<'SH'
#!/bin/sh
for p; do :; done
case " $INSTALLED " in *" $p "*) echo "install ok installed" ;; *) exit 1 ;; esac
SH
cat > "$fake/apt-get" <<'SH'
#!/bin/sh
while [ "$1" = -o ]; do shift 2; done
echo "$*" >> "$FAKE/calls"
case $1 in
  update) if [ "$(cat "$FAKE/locked" 2>/dev/null || echo 0)" -lt "${LOCKED_TIMES:-0}" ]; then
            echo $(( $(cat "$FAKE/locked" 2>/dev/null || echo 0) + 1 )) > "$FAKE/locked"
            echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)"; exit 100
          fi
          touch "$FAKE/updated" ;;
  install) [ -z "${INSTALL_FAILS:-}" ] || { echo "E: Unable to locate package"; exit 100; } ;;
esac
SH
printf '#!/bin/sh\necho ${UID_IS:-1000}\n' > "$fake/id"
chmod +x "$fake/apt-cache" "$fake/dpkg-query" "$fake/apt-get" "$fake/id"
export FAKE="$fake"

llvm() { for n; do echo "clang-$n lld-$n llvm-$n libc++-$n-dev libc++abi-$n-dev libclang-rt-$n-dev"; done; }
failed=0
# what: offered | installed | packages asked | the line expected after "apt-get install --no-install-recommends"
while IFS='|' read -r what offered installed asked expected; do
  [ -n "$what" ] || continue
  out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED=$(eval echo "$offered") INSTALLED=$(eval echo "$installed") \
        sh "$deps" demo $asked 2>&1)
  line=$(echo "$out" | sed -n 's/^  apt-get update && apt-get install --no-install-recommends //p')
  if [ "$line" != "$expected" ] || ! echo "$out" | grep -q "^then run make demo again$"; then
    echo "FAILED: $what: asked for '$asked', got:"; echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done <<'CASES'
the Octave package is octave-dev where apt offers it|octave octave-dev||octave @octave-dev|octave octave-dev
an older apt offers it only as liboctave-dev|octave liboctave-dev||octave @octave-dev|octave liboctave-dev
an installed liboctave-dev is kept beside an offered octave-dev|octave-dev liboctave-dev|liboctave-dev|cmake @octave-dev|cmake
the newest LLVM apt offers whole|$(llvm 14 16 19)||@llvm|clang-19 lld-19 llvm-19 libc++-19-dev libc++abi-19-dev libclang-rt-19-dev
an LLVM offered in part is passed over|$(llvm 16) clang-23 lld-23 llvm-23||@llvm|clang-16 lld-16 llvm-16 libc++-16-dev libc++abi-16-dev libclang-rt-16-dev
LLVM 15 has its compiler-rt in libclang-common-15-dev|clang-15 lld-15 llvm-15 libc++-15-dev libc++abi-15-dev libclang-common-15-dev clang-14 lld-14||@llvm|clang-15 lld-15 llvm-15 libc++-15-dev libc++abi-15-dev libclang-common-15-dev
versions compare as numbers|$(llvm 9 22 100)||@llvm|clang-100 lld-100 llvm-100 libc++-100-dev libc++abi-100-dev libclang-rt-100-dev
only what is missing is named|$(llvm 22) cmake|cmake clang-22 llvm-22|cmake @llvm|lld-22 libc++-22-dev libc++abi-22-dev libclang-rt-22-dev
an LLVM installed whole is kept beside a newer one offered|$(llvm 20) cmake|$(llvm 16 19)|cmake @llvm|cmake
an LLVM installed in part gives way to the newest offered whole|$(llvm 19 20)|clang-19 llvm-19|@llvm|clang-20 lld-20 llvm-20 libc++-20-dev libc++abi-20-dev libclang-rt-20-dev
CASES

# Nothing that apt offers: a line to say so, and no install line.
out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED="clang-14 lld-14" INSTALLED="" sh "$deps" test cmake @llvm 2>&1)
status=$?
if [ $status = 0 ] || ! echo "$out" | grep -q "no LLVM toolchain of version 15 or later" || echo "$out" | grep -q "apt-get install"; then
  echo "FAILED: without an LLVM of 15 or later deps.sh said (status $status):"; echo "$out" | sed 's/^/    /'
  failed=$((failed + 1))
fi
# A plain name that apt does not offer: a line that says so, beside the install line.
out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED="cmake" INSTALLED="" sh "$deps" demo cmake nosuchpackage 2>&1)
status=$?
if [ $status = 0 ] || ! echo "$out" | grep -q "^deps: apt offers no package named nosuchpackage$"; then
  echo "FAILED: with a name apt does not offer deps.sh said (status $status):"; echo "$out" | sed 's/^/    /'
  failed=$((failed + 1))
fi
# Everything installed: nothing to do, and success.
out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED="cmake" INSTALLED="cmake" sh "$deps" demo cmake 2>&1) ||
  { echo "FAILED: with every package installed deps.sh failed: $out"; failed=$((failed + 1)); }

# As root: what deps.sh asks of apt-get, one call a line (the options before
# the command left out), and how it ends.
#   what | offered | installed | offered after an update | packages asked | environment
#   | the calls expected | status expected | a line its output must hold
while IFS='|' read -r what offered installed after asked env calls expected_status expected_line; do
  [ -n "$what" ] || continue
  rm -f "$fake/calls" "$fake/updated" "$fake/locked"
  out=$(cd "$fake" && env PATH="$fake:$PATH" UID_IS=0 OFFERED="$(eval echo "$offered")" INSTALLED="$installed" \
        AFTER_UPDATE="$(eval echo "$after")" $env sh "$deps" test $asked 2>&1)
  status=$?
  got=$(paste -sd';' "$fake/calls" 2>/dev/null)
  if [ "$got" != "$calls" ] || [ $status != "$expected_status" ] || ! echo "$out" | grep -qF -- "$expected_line"; then
    echo "FAILED: as root, $what: apt-get calls '$got' (expected '$calls'), status $status (expected $expected_status), output:"
    echo "$out" | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done <<'CASES'
no update when the lists offer every package|cmake octave|||cmake octave||install -y --no-install-recommends cmake octave|0|deps: every package is installed now
an update when a package is missing from the lists|cmake||octave|cmake octave||update;install -y --no-install-recommends cmake octave|0|deps: every package is installed now
an update when no LLVM is offered whole, then the newest offered|clang-16 lld-16||$(llvm 18)|@llvm||update;install -y --no-install-recommends clang-18 lld-18 llvm-18 libc++-18-dev libc++abi-18-dev libclang-rt-18-dev|0|LLVM toolchain: LLVM 18
a name apt does not offer even after the update|cmake|||cmake nosuchpackage||update|1|deps: FAILED: apt offers no package named nosuchpackage
a failing install reported as failure, after one update and a second try|cmake octave|||cmake octave|INSTALL_FAILS=1|install -y --no-install-recommends cmake octave;update;install -y --no-install-recommends cmake octave|1|deps: FAILED: apt-get could not install the packages
a failing install after an update, not updated again|cmake||octave|cmake octave|INSTALL_FAILS=1|update;install -y --no-install-recommends cmake octave|1|deps: FAILED: apt-get could not install the packages
the lock of the lists held by another apt: waited for|cmake||octave|octave|LOCKED_TIMES=1|update;update;install -y --no-install-recommends octave|0|another apt holds the lock of the package lists; waiting
CASES

[ $failed = 0 ] && echo "deps_test: every case passed" || echo "deps_test: $failed cases FAILED"
exit $((failed > 0))
