#!/bin/sh
# deps.sh <make goal> <package>...: installs the Debian packages that are
# missing, as root (after apt-get update, apt's output in build/deps.log);
# otherwise prints the line that would and fails, so that the make stops.
# Two names stand for what apt offers under changing names:
#   @octave-dev  the Octave development package (octave-dev; where apt has only
#                the older name, liboctave-dev)
#   @llvm        one LLVM toolchain (clang, lld, llvm, libc++, libc++abi,
#                compiler-rt) of the newest version from LLVM_MIN on that apt
#                offers whole; cmake/llvm.cmake finds it once installed
set -u

target=$1
shift
LLVM_MIN=15
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=900 "$@"; }

# The packages among the arguments that apt can install (or has installed).
offered() {
  apt-cache policy "$@" 2>/dev/null |
    awk '/^[^ ]/ { p = $1; sub(/:$/, "", p) } /Candidate:/ { if ($2 != "(none)") print p }'
}
installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "install ok installed"; }

octave_dev() {
  for p in octave-dev liboctave-dev; do
    if installed $p; then echo $p; return; fi
  done
  offered octave-dev liboctave-dev | head -n 1
}

# The packages of LLVM version $1; compiler-rt came with libclang-common-<N>-dev
# before it had a package of its own.
llvm_set() {
  rt=libclang-rt-$1-dev
  [ -n "$(offered $rt)" ] || rt=libclang-common-$1-dev
  echo "clang-$1 lld-$1 llvm-$1 libc++-$1-dev libc++abi-$1-dev $rt"
}

llvm() {
  for n in $(apt-cache pkgnames clang- 2>/dev/null | sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -rn); do
    [ "$n" -ge $LLVM_MIN ] || continue
    set -- $(llvm_set $n)
    if [ "$(offered "$@" | wc -l)" -eq $# ]; then echo "$@"; return; fi
  done
}

# Says which LLVM toolchain the names hold, if any.
say_llvm() {
  [ -z "$llvm_chosen" ] || echo "deps: LLVM toolchain: LLVM ${llvm_chosen#clang-}" | sed 's/ lld-.*//'
}

# The package names, @-names resolved; fails when one cannot be.
resolve() {
  names=""
  llvm_chosen=""
  for p in $packages; do
    case $p in
      @octave-dev) q=$(octave_dev) ;;
      @llvm) q=$(llvm); llvm_chosen=$q ;;
      *) q=$p ;;
    esac
    [ -n "$q" ] || return 1
    names="$names $q"
  done
}

missing_of() {
  missing=""
  for p in $names; do installed $p || missing="$missing $p"; done
}

packages="$*"
unresolved=""
if resolve; then
  missing_of
else
  unresolved=yes
fi
if [ -z "$unresolved" ] && [ -z "$missing" ]; then
  say_llvm; echo "deps: every package is installed"
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  if [ -n "$unresolved" ]; then
    echo "deps: apt offers no Octave development package or no LLVM toolchain of version $LLVM_MIN or later"
    echo "  (its package lists may be missing: apt-get update, as root)"
  else
    say_llvm
    echo "deps: missing packages; install them, as root, with:"
    echo "  apt-get update && apt-get install --no-install-recommends$missing"
  fi
  echo "then run make${target:+ $target} again"
  exit 1
fi

mkdir -p build
log=build/deps.log
echo "deps: apt's output goes to $log"
if ! apt_get update > $log 2>&1; then
  cat $log; echo "deps: FAILED: apt-get update (the log above is $log)"; exit 1
fi
if ! resolve; then
  echo "deps: FAILED: apt offers no Octave development package or no LLVM toolchain of version $LLVM_MIN or later"
  exit 1
fi
missing_of
if [ -z "$missing" ]; then
  say_llvm; echo "deps: every package is installed"
  exit 0
fi
say_llvm; echo "deps: installing$missing"
if apt_get install -y --no-install-recommends $missing >> $log 2>&1; then
  echo "deps: every package is installed now"
else
  cat $log; echo "deps: FAILED: apt-get could not install the packages (the log above is $log)"; exit 1
fi
