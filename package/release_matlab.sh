#!/bin/sh
# release_matlab.sh [out-dir]: writes <out-dir>/numerictoolbox-<version>-matlab.zip
# (default out-dir: build/), the release for MATLAB users on every platform,
# which unzips to one folder, numerictoolbox/:
#
#   <command>.mexa64      Linux x86-64: the matlab build against a stand-in MATLAB
#                         root; pairstore the Linux build of 32-bit dimensions
#   <command>.mexw64      Windows x64 (mingw-w64)
#   <command>.mexmaci64   macOS x86-64, <command>.mexmaca64 macOS arm64 (clang, ld64.lld)
#   libvarigen.so, libvarigen.dll, libvarigen.dylib (one universal file: the
#                         x86-64 slice and the signed arm64 slice, joined by llvm-lipo)
#   the .m files of package/matlab_files.sh, README.md (package/matlab/README.md),
#   LICENSE (package/COPYING)
#
# Each platform is built here in a release build of its own, below
# build/release, from the files of the tree alone (TOOLBOX_REPRODUCIBLE: no
# path of the tree in any file). The archive lists its entries sorted, each
# dated with the time of the last commit (SOURCE_DATE_EPOCH when it is set),
# so that two trees of one commit, wherever they are, give the same bytes.
# JOBS compilations at a time (default: CMAKE_BUILD_PARALLEL_LEVEL, else one
# per processor).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)
work="$root/build/release"
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)}}
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION.in")
say() { echo "release: $*" >&2; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
if [ -z "$epoch" ]; then
  say "no commit to date the archive's entries by: run it in a clone, or set SOURCE_DATE_EPOCH"
  exit 1
fi

# build <name> "<targets>" [cmake options...]: a release build in
# build/release/<name> of the targets named (all when none is).
build() {
  name=$1 targets=$2
  shift 2
  say "building $name"
  cmake -S "$root" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOOLBOX_REPRODUCIBLE=ON \
    -DTOOLBOX_TESTS=OFF -DTOOLBOX_BENCH=OFF -DTOOLBOX_OCTAVE=OFF -DTOOLBOX_OUT_DIR="$work/$name/out" \
    "$@" > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; say "configuring $name FAILED"; exit 1; }
  # shellcheck disable=SC2086
  cmake --build "$work/$name" --parallel "$jobs" ${targets:+--target $targets} >> "$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; say "building $name FAILED (build/release/$name.log)"; exit 1; }
}

mkdir -p "$work"

# Linux: the stand-in host, from which the stand-in MATLAB root is laid out,
# and the Linux pairstore, with no run path of the tree.
build linux "mx mex mat pairstore_linux" -DCMAKE_SKIP_RPATH=ON
cmake -DDIR="$work/matlab-root" -DRELEASE=R2024a -DHOST_DIR="$work/linux/out/host" \
  -P "$root/platform/matlab_root.cmake" > "$work/matlab-root.log" 2>&1 ||
  { cat "$work/matlab-root.log" >&2; say "the stand-in MATLAB root FAILED"; exit 1; }
build matlab "" -DTOOLBOX_MATLAB=ON -DMatlab_ROOT_DIR="$work/matlab-root"
build win64 "" -DCMAKE_TOOLCHAIN_FILE="$root/platform/win64.toolchain.cmake" -DTOOLBOX_WIN64=ON
build maci64 "" -DCMAKE_TOOLCHAIN_FILE="$root/platform/maci64.toolchain.cmake" -DTOOLBOX_MACI64=ON
build maca64 "" -DCMAKE_TOOLCHAIN_FILE="$root/platform/maca64.toolchain.cmake" -DTOOLBOX_MACA64=ON

# The commands: every module of the matlab build.
commands=$(cd "$work/matlab/out/matlab" && ls ./*.mexa64 | sed 's|^\./||; s|\.mexa64$||')

stage="$work/stage"
folder="$stage/numerictoolbox"
rm -rf "$stage"
mkdir -p "$folder"
for c in $commands; do
  if [ "$c" = pairstore ]; then
    cp "$work/linux/out/linux/pairstore.mexa64" "$folder/"
  else
    cp "$work/matlab/out/matlab/$c.mexa64" "$folder/"
  fi
  cp "$work/win64/out/win64/$c.mexw64" "$work/maci64/out/maci64/$c.mexmaci64" \
     "$work/maca64/out/maca64/$c.mexmaca64" "$folder/"
done
cp "$work/matlab/out/matlab/libvarigen.so" "$work/win64/out/win64/libvarigen.dll" "$folder/"

# One libvarigen.dylib for both Mac module kinds, by the llvm-lipo of the
# toolchain that built them; each slice must come out as it went in, the
# arm64 one with its signature. (The toolchain as cmake/llvm.cmake finds it.)
printf 'include("%s/cmake/llvm.cmake")\nmessage("${TOOLBOX_LLVM_BIN}")\n' "$root" > "$work/llvm_bin.cmake"
llvm_bin=$(cmake -P "$work/llvm_bin.cmake" 2>&1 > /dev/null)
if [ -z "$llvm_bin" ] || [ ! -x "$llvm_bin/llvm-lipo" ]; then
  say "no llvm-lipo beside the macOS build's toolchain (${llvm_bin:-none found}): make deps-dev installs one"
  exit 1
fi
"$llvm_bin/llvm-lipo" -create "$work/maci64/out/maci64/libvarigen.dylib" "$work/maca64/out/maca64/libvarigen.dylib" \
  -output "$folder/libvarigen.dylib"
archs=$("$llvm_bin/llvm-lipo" -archs "$folder/libvarigen.dylib" | xargs)
if [ "$archs" != "x86_64 arm64" ]; then
  say "libvarigen.dylib holds '$archs', not x86_64 and arm64"
  exit 1
fi
for pair in x86_64:maci64 arm64:maca64; do
  "$llvm_bin/llvm-lipo" -thin "${pair%%:*}" "$folder/libvarigen.dylib" -output "$work/slice.dylib"
  if ! cmp -s "$work/slice.dylib" "$work/${pair#*:}/out/${pair#*:}/libvarigen.dylib"; then
    say "the ${pair%%:*} slice of libvarigen.dylib differs from the library built"
    exit 1
  fi
done
rm -f "$work/slice.dylib"

"$root/package/matlab_files.sh" "$folder"
cp "$root/package/matlab/README.md" "$folder/README.md"
cp "$root/package/COPYING" "$folder/LICENSE"

zip="$out/numerictoolbox-$version-matlab.zip"
python3 "$root/package/release_zip.py" "$stage" numerictoolbox "$epoch" "$zip"
say "wrote $zip ($(ls "$folder" | wc -l) files)"
