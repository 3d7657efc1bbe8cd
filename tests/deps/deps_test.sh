#!/bin/sh
# The package names that platform/deps.sh chooses, against a made-up apt:
# apt-cache, dpkg-query and id are stand-ins on PATH that answer from
# OFFERED (what apt can install) and INSTALLED, as a user without root, so
# that deps.sh prints the line to run and changes nothing.
#   deps_test.sh <platform/deps.sh>
set -u
deps=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

cat > "$fake/apt-cache" <<'SH'
#!/bin/sh
case $1 in
  pkgnames) for p in $OFFERED; do case $p in "$2"*) echo "$p" ;; esac; done ;;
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
printf '#!/bin/sh\necho 1000\n' > "$fake/id"
chmod +x "$fake/apt-cache" "$fake/dpkg-query" "$fake/id"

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
CASES

# Nothing that apt offers: a line to say so, and no install line.
out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED="clang-14 lld-14" INSTALLED="" sh "$deps" test cmake @llvm 2>&1)
status=$?
if [ $status = 0 ] || ! echo "$out" | grep -q "no LLVM toolchain of version 15 or later" || echo "$out" | grep -q "apt-get install"; then
  echo "FAILED: without an LLVM of 15 or later deps.sh said (status $status):"; echo "$out" | sed 's/^/    /'
  failed=$((failed + 1))
fi
# Everything installed: nothing to do, and success.
out=$(cd "$fake" && PATH="$fake:$PATH" OFFERED="cmake" INSTALLED="cmake" sh "$deps" demo cmake 2>&1) ||
  { echo "FAILED: with every package installed deps.sh failed: $out"; failed=$((failed + 1)); }

[ $failed = 0 ] && echo "deps_test: every case passed" || echo "deps_test: $failed cases FAILED"
exit $((failed > 0))
