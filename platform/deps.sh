#!/bin/sh
# deps.sh <make goal> <package>...: installs the Debian packages that are
# missing, as root (apt's output in build/deps.log); otherwise prints the line
# that would and fails, so that the make stops. apt-get update runs only when
# a wanted package is missing from apt's lists, or when an install from lists
# that may be stale failed; like the install, it waits for another apt to end.
# A name that apt does not offer, even after the update, is named as such.
# Two names stand for what apt offers under changing names:
#   @octave-dev  the Octave development package (octave-dev; where apt has only
#                the older name, liboctave-dev); an installed one is kept
#   @llvm        one LLVM toolchain (clang, lld, llvm, libc++, libc++abi,
#                compiler-rt) of version LLVM_MIN or later: the newest that is
#                installed whole, else the newest that apt offers whole;
#                cmake/llvm.cmake finds it once installed
set -u

target=$1
shift
LLVM_MIN=15
LOCK_WAIT=900  # seconds, for dpkg's lock and for the lock of the package lists
export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=$LOCK_WAIT "$@"; }

# The packages among the arguments that apt can install (or has installed).
offered() {
  apt-cache policy "$@" 2>/dev/null |
    awk '/^[^ ]/ { p = $1; sub(/:$/, "", p) } /Candidate:/ { if ($2 != "(none)") print p }'
}
installed() { dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "install ok installed"; }
all_installed() {
  for p; do installed $p || return 1; done
}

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
  versions=$(apt-cache pkgnames clang- 2>/dev/null | sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' | sort -rn)
  for n in $versions; do
    [ "$n" -ge $LLVM_MIN ] || continue
    set -- $(llvm_set $n)
    if all_installed "$@"; then echo "$@"; return; fi
  done
  for n in $versions; do
    [ "$n" -ge $LLVM_MIN ] || continue
    set -- $(llvm_set $n)
    if [ "$(offered "$@" | wc -l)" -eq $# ]; then echo "$@"; return; fi
  done
}

# Says which LLVM toolchain the names hold, if any.
say_llvm() {
  [ -z "$llvm_chosen" ] || echo "deps: LLVM toolchain: LLVM ${llvm_chosen#clang-}" | sed 's/ lld-.*//'
}

# The package names, @-names resolved (names); what could not be resolved
# (unresolved: the @-names; absent: the plain names that apt neither offers
# nor has installed); and the packages not installed (missing).
resolve() {
  names="" unresolved="" absent="" missing="" llvm_chosen=""
  for p in $packages; do
    case $p in
      @octave-dev) q=$(octave_dev) ;;
      @llvm) q=$(llvm); llvm_chosen=$q ;;
      *) q=$p; [ -n "$(offered $p)" ] || installed $p || absent="$absent $p" ;;
    esac
    if [ -z "$q" ]; then unresolved="$unresolved $p"; else names="$names $q"; fi
  done
  for p in $names; do installed $p || missing="$missing $p"; done
}

# What apt's lists lack, one line each.
say_not_offered() {
  for p in $unresolved; do
    case $p in
      @octave-dev) echo "deps: apt offers no Octave development package (octave-dev or liboctave-dev)" ;;
      @llvm) echo "deps: apt offers no LLVM toolchain of version $LLVM_MIN or later whole (clang, lld, llvm, libc++, libc++abi, compiler-rt)" ;;
    esac
  done
  for p in $absent; do echo "deps: apt offers no package named $p"; done
}

# apt-get update, waiting for another apt that holds the lock of the package
# lists (apt-get update itself gives up at once there).
update_lists() {
  waited=0
  while :; do
    apt_get update > $log.update 2>&1
    status=$?
    cat $log.update >> $log
    if [ $status = 0 ]; then rm -f $log.update; return 0; fi
    if ! grep -q "Could not get lock" $log.update || [ $waited -ge $LOCK_WAIT ]; then
      rm -f $log.update; return 1
    fi
    [ $waited != 0 ] || echo "deps: another apt holds the lock of the package lists; waiting"
    sleep 5
    waited=$((waited + 5))
  done
}

packages="$*"
resolve
if [ -z "$unresolved$absent$missing" ]; then
  say_llvm; echo "deps: every package is installed"
  exit 0
fi

if [ "$(id -u)" != 0 ]; then
  if [ -n "$unresolved$absent" ]; then
    say_not_offered
    echo "  (its package lists may be missing or out of date: apt-get update, as root)"
  fi
  if [ -z "$unresolved" ]; then
    say_llvm
    echo "deps: missing packages; install them, as root, with:"
    echo "  apt-get update && apt-get install --no-install-recommends$missing"
  fi
  echo "then run make${target:+ $target} again"
  exit 1
fi

mkdir -p build
log=build/deps.log
: > $log
echo "deps: apt's output goes to $log"
updated=""
if [ -n "$unresolved$absent" ]; then
  echo "deps: apt-get update"
  if ! update_lists; then
    cat $log; echo "deps: FAILED: apt-get update (the log above is $log)"; exit 1
  fi
  updated=yes
  resolve
  if [ -n "$unresolved$absent" ]; then
    say_not_offered | sed 's/^deps: /deps: FAILED: /'; exit 1
  fi
  if [ -z "$missing" ]; then
    say_llvm; echo "deps: every package is installed"
    exit 0
  fi
fi
say_llvm; echo "deps: installing$missing"
if apt_get install -y --no-install-recommends $missing >> $log 2>&1; then
  echo "deps: every package is installed now"
  exit 0
fi
# Lists that name versions the mirror no longer has: read them again, once.
if [ -z "$updated" ]; then
  echo "deps: the install failed; apt-get update, then the install again"
  if update_lists; then
    resolve
    if [ -n "$unresolved$absent" ]; then
      say_not_offered | sed 's/^deps: /deps: FAILED: /'; exit 1
    fi
    if [ -z "$missing" ] || apt_get install -y --no-install-recommends $missing >> $log 2>&1; then
      echo "deps: every package is installed now"
      exit 0
    fi
  fi
fi
cat $log; echo "deps: FAILED: apt-get could not install the packages (the log above is $log)"; exit 1
