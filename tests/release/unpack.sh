#!/bin/sh
# unpack.sh <source root> <folder>: makes the release archive as `make release`
# does (package/release_matlab.sh), into <folder>, and unpacks it there for the
# checks that follow: <folder>/numerictoolbox as a user unzips it, and its
# Linux files once more as the ELF checks read them, elf/mex64 (the modules
# of 64-bit sizes and libvarigen.so) and elf/linux (the Linux pairstore).
set -eu
root=$1
out=$(mkdir -p "$2" && cd "$2" && pwd)
rm -f "$out"/numerictoolbox-*-matlab.zip
sh "$root/package/release_matlab.sh" "$out"
rm -rf "$out/numerictoolbox" "$out/elf"
python3 -m zipfile -e "$out"/numerictoolbox-*-matlab.zip "$out"
mkdir -p "$out/elf/mex64" "$out/elf/linux"
for f in "$out"/numerictoolbox/*.mexa64 "$out/numerictoolbox/libvarigen.so"; do
  case $(basename "$f") in
    pairstore.mexa64) cp "$f" "$out/elf/linux/" ;;
    *) cp "$f" "$out/elf/mex64/" ;;
  esac
done
echo "unpacked $(ls "$out/numerictoolbox" | wc -l) files into $out/numerictoolbox"
