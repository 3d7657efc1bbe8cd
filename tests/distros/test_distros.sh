#!/bin/bash
# test_distros.sh [suite...]: the toolbox as a new user meets it on the other
# Debian systems it supports (default: trixie, Debian 13, and sid, unstable).
#
# For each suite, a chroot made with debootstrap (minbase, plus git, make and
# ca-certificates) gets a fresh clone of this tree's HEAD, and in it, in the
# order a new user meets them:
#   - a user without privileges runs `make demo`, which must stop with the
#     line that installs what is missing;
#   - root runs `make demo` (make deps installs what is missing), the whole
#     tour, then `make test`;
#   - the user runs the package route: make_package.sh, then pkg install, pkg
#     load, every command, the demo and every command's %! tests, pkg unload
#     and pkg uninstall (tests/package/pkg_route.sh).
# Once per run, in another chroot of the first suite: a C++ developer's
# machine (GoogleTest, Google Benchmark, g++ and cmake, but neither Boost nor
# Python 3), where root runs `make demo`.
#
# Under build/distros: <suite>.base, the bare system after debootstrap and
# apt-get update, kept while its package lists are less than a day old;
# <suite> (and <suite>-cxx, the developer's machine), the copy of it that one
# run uses (removed when the run passed, replaced by the next run otherwise);
# cache/<suite>, the packages apt downloaded; <suite>.log, the run's output.
# The suites run one at a time, each build and test run with as many jobs as
# there are cores (nproc; CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# when set); each prints one line, and the run fails when any part of any
# suite failed.
#
# Needs root (debootstrap, chroot, mount); installs debootstrap when it is
# missing. Everything mounted for a chroot is mounted in a mount namespace of
# its own (unshare), so it is gone when the run ends, however it ends, and is
# never seen by anything outside, `rm -rf build` included.
set -uo pipefail
export PATH="$PATH:/usr/sbin:/sbin"  # debootstrap and chroot, for a caller whose PATH lacks them

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out="$root/build/distros"
mirror=${DISTROS_MIRROR:-http://deb.debian.org/debian}
CXX_MACHINE_DEBS="libgtest-dev libgmock-dev googletest libbenchmark-dev g++ cmake"
say() { echo "test-distros: $*"; }

# session <chroot> <command...>: runs the command as root inside the chroot,
# with /proc, /sys, /dev and the download cache mounted; they are unmounted on
# the way out. Called inside `unshare --mount`, so they never outlive it.
if [ "${1:-}" = --session ]; then
  dir=$2 cache=$3
  shift 3
  mounted=()
  unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
      umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
  }
  trap unmount_all EXIT
  trap 'exit 130' INT TERM
  at() { mount "$@" && mounted+=("${@: -1}"); }
  at -t proc proc "$dir/proc" &&
    at -t sysfs sysfs "$dir/sys" &&
    at --bind /dev "$dir/dev" &&
    at -t devpts -o newinstance,ptmxmode=0666 devpts "$dir/dev/pts" &&
    at -t tmpfs tmpfs "$dir/dev/shm" &&
    at --bind "$cache" "$dir/var/cache/apt/archives" || exit 1
  # A fresh login's environment, but for the parallelism that the caller chose.
  chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
    ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} "$@"
  exit $?
fi

in_chroot() {
  local dir=$1 suite=$2
  shift 2
  unshare --mount --propagation private "$here/test_distros.sh" --session "$dir" "$out/cache/$suite" "$@"
}

# No chroot is removed while anything is mounted below it.
remove_chroot() {
  local dir=$1
  [ -e "$dir" ] || return 0
  if awk -v d="$dir/" 'index($2 "/", d) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
    say "$dir has mounts inside; not removed (unmount them first)"
    return 1
  fi
  rm -rf --one-file-system "$dir"
}

# True while the base of the suite is whole and its package lists are less
# than a day old (its stamp is touched once apt-get update has read them; apt
# dates the lists themselves by the mirror's clock).
base_is_fresh() {
  [ -n "$(find "$1/.toolbox-base" -mmin -1440 2>/dev/null)" ]
}

# debootstrap, then apt-get update; where the suite's Release file has expired
# (a frozen mirror), apt is told not to check its date.
make_base() {
  local suite=$1 base=$2
  remove_chroot "$base" || return 1
  echo "== debootstrap $suite"
  unshare --mount --propagation private \
    debootstrap --variant=minbase --include=git,make,ca-certificates "$suite" "$base" "$mirror" || return 1
  rm -f "$base/var/cache/apt/archives/"*.deb  # debootstrap's own; the chroots use the cache
  printf '#!/bin/sh\nexit 101\n' > "$base/usr/sbin/policy-rc.d" && chmod +x "$base/usr/sbin/policy-rc.d"
  echo "== apt-get update"
  local log
  log=$(in_chroot "$base" "$suite" apt-get update 2>&1)
  echo "$log"
  if echo "$log" | grep -q 'is expired'; then
    echo 'Acquire::Check-Valid-Until "false";' > "$base/etc/apt/apt.conf.d/99toolbox-expired-release"
    echo "== apt-get update, the Release file's date not checked"
    in_chroot "$base" "$suite" apt-get update || return 1
  elif echo "$log" | grep -q '^E:'; then
    return 1
  fi
  # The downloads that the new lists no longer name are dropped.
  in_chroot "$base" "$suite" apt-get autoclean > /dev/null
  touch "$base/.toolbox-base"
}

# fresh_chroot <base> <chroot> <folder>...: a copy of the base, with a clone
# of the commit under test in each folder.
fresh_chroot() {
  local base=$1 dir=$2 home
  shift 2
  remove_chroot "$dir" || return 1
  cp -a --reflink=auto "$base" "$dir" || return 1
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  for home; do
    git clone -q --no-hardlinks "$root" "$dir/$home" && git -C "$dir/$home" checkout -q --detach "$commit" || return 1
  done
}

# The base of the suite, made again when it is not fresh.
ready_base() {
  local suite=$1
  mkdir -p "$out/cache/$suite"
  base_is_fresh "$out/$suite.base" || make_base "$suite" "$out/$suite.base"
}

# A C++ developer's machine: the first suite with GoogleTest, Google Benchmark,
# g++ and cmake, but neither Boost nor Python 3; root runs make demo. Output
# to build/distros/<suite>-cxx.log, outcome to build/distros/<suite>-cxx.result.
run_cxx_machine() {
  local suite=$1 name=$1-cxx dir="$out/$1-cxx" status=0 parts
  ready_base "$suite" || { echo "no chroot of $suite" > "$out/$name.result"; return 1; }
  fresh_chroot "$out/$suite.base" "$dir" root/src ||
    { echo "no fresh chroot of $suite (the old one in use?)" > "$out/$name.result"; return 1; }
  echo "== apt-get install $CXX_MACHINE_DEBS"
  if ! in_chroot "$dir" "$suite" apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends $CXX_MACHINE_DEBS; then
    echo "the developer's packages could not be installed" > "$out/$name.result"; return 1
  fi
  echo "== make demo (root)"
  if in_chroot "$dir" "$suite" sh -c 'cd /root/src && make demo'; then parts="make demo passed"; else
    parts="make demo FAILED"; status=1; fi
  local extra
  extra=$(in_chroot "$dir" "$suite" dpkg-query -W -f '${Package} ${Status}\n' 'libboost*' 'python3*' 2>/dev/null |
          awk '/install ok installed/ { print $1 }' | paste -sd' ' -)
  # The machine the case is about: neither those packages nor make deps bring
  # Boost or Python 3.
  if [ -n "$extra" ]; then parts="$parts, but Boost or Python 3 was installed ($extra), so the case is not shown"; status=1; fi
  echo "Debian $(cat "$dir/etc/debian_version") with $CXX_MACHINE_DEBS: $parts" > "$out/$name.result"
  if [ $status = 0 ]; then remove_chroot "$dir"; fi
  return $status
}

# The whole run of one suite; its output goes to build/distros/<suite>.log,
# its outcome to build/distros/<suite>.result.
run_suite() {
  # (each part from $1: the words of one local are all expanded before any is set)
  local suite=$1 base="$out/$1.base" dir="$out/$1" status=0 parts=""
  ready_base "$suite" || { echo "no chroot of $suite" > "$out/$suite.result"; return 1; }
  fresh_chroot "$base" "$dir" root/src home/user/src ||
    { echo "no fresh chroot of $suite (the old one in use?)" > "$out/$suite.result"; return 1; }
  local debian
  debian=$(cat "$dir/etc/debian_version")

  if ! in_chroot "$dir" "$suite" useradd --home-dir /home/user --no-create-home user ||
     ! in_chroot "$dir" "$suite" chown -R user:user /home/user; then
    echo "no user in the chroot of $suite" > "$out/$suite.result"; return 1
  fi
  as_user() { in_chroot "$dir" "$suite" runuser -u user -- env HOME=/home/user sh -c "cd ~/src && $1"; }

  echo "== make demo (user, without root)"
  local said
  said=$(as_user 'make demo' 2>&1)
  local user_status=$?
  echo "$said"
  if [ $user_status != 0 ] && echo "$said" | grep -q '^  apt-get update && apt-get install --no-install-recommends '; then
    parts="make demo as a user stopped with the install line"
  else
    parts="make demo as a user did NOT stop with the install line (status $user_status)"; status=1
  fi
  echo "== make demo (root)"
  if in_chroot "$dir" "$suite" sh -c 'cd /root/src && make demo'; then parts="$parts, make demo passed"; else
    parts="$parts, make demo FAILED"; status=1; fi
  echo "== make test (root)"
  if in_chroot "$dir" "$suite" sh -c 'cd /root/src && make test'; then parts="$parts, make test passed"; else
    parts="$parts, make test FAILED"; status=1; fi
  echo "== the package route (user)"
  if as_user 'sh tests/package/pkg_route.sh ~/src ~/pkg_route octave-cli'
  then parts="$parts, pkg route as a user passed"; else parts="$parts, pkg route as a user FAILED"; status=1; fi

  # The builds must be free of warnings; how many there were is shown.
  local warnings
  warnings=$(grep -cE '^[^ ]+:[0-9]+:[0-9]+: warning: ' "$out/$suite.log")
  parts="$parts; $warnings compiler warnings"
  local octave
  octave=$(in_chroot "$dir" "$suite" sh -c 'dpkg-query -W -f "\${Version}" octave 2>/dev/null')
  echo "Debian $debian, Octave ${octave:-not installed}: $parts" > "$out/$suite.result"
  # A chroot that passed is not needed any more; one that failed stays for a look.
  if [ $status = 0 ]; then remove_chroot "$dir"; fi
  return $status
}

# The whole run in one function, read before any of it runs.
main() {
  suites=${*:-trixie sid}
  suites=$(echo $suites)  # one space between names
  if [ "$(id -u)" != 0 ]; then
    say "needs root (debootstrap, chroot and mount); not run"
    exit 1
  fi
  if ! command -v debootstrap >/dev/null 2>&1; then
    mkdir -p "$out"
    if ! DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends \
         debootstrap > "$out/debootstrap-install.log" 2>&1; then
      say "needs debootstrap, which apt-get could not install (see $out/debootstrap-install.log); not run"
      exit 1
    fi
  fi
  for suite in $suites; do
    if [ ! -e "/usr/share/debootstrap/scripts/$suite" ]; then
      say "this debootstrap does not know the suite $suite; not run"
      exit 1
    fi
  done
  commit=$(git -C "$root" rev-parse HEAD) || exit 1
  if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    say "tests the commit $commit; the changes not committed are not in it"
  fi

  mkdir -p "$out"
  exec 9> "$out/.lock"
  if ! flock -n 9; then
    say "another run is using build/distros; not run"
    exit 1
  fi
  # Every build and test run takes the machine's cores, one suite at a time.
  export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
  export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
  say "one suite at a time, $CMAKE_BUILD_PARALLEL_LEVEL build jobs and $CTEST_PARALLEL_LEVEL test jobs"
  start=$SECONDS
  status=0
  failed=""
  first=${suites%% *}
  for run in $suites "$first-cxx"; do
    rm -f "$out/$run.result"
    local began=$SECONDS
    case $run in
      *-cxx) run_cxx_machine "${run%-cxx}" > "$out/$run.log" 2>&1 ;;
      *) run_suite "$run" > "$out/$run.log" 2>&1 ;;
    esac || { status=1; failed="$failed $run"; }
    say "$run: $(cat "$out/$run.result" 2>/dev/null || echo "stopped") ($(( (SECONDS - began) / 60 )) min; log: build/distros/$run.log)"
  done
  elapsed=$(( (SECONDS - start) / 60 ))
  if [ $status = 0 ]; then
    say "every suite passed ($suites, and $first-cxx) in $elapsed min"
  else
    # What failed, as make, ctest, apt and the package route tell it.
    for suite in $failed; do
      echo "---- $suite: the failures in build/distros/$suite.log"
      grep -E '^== |^make test FAILED|^deps: FAILED|^E: |^make(\[[0-9]+\])?: \*\*\*|^[[:space:]]+[0-9]+ - .*\(|^pkg_route: |^error: ' \
        "$out/$suite.log" | head -n 60
    done
    say "FAILED on$failed (after $elapsed min)"
  fi
  exit $status
}
main "$@"
