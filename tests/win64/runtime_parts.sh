#!/bin/sh
# runtime_parts.sh [folder]: which parts of GCC's runtime each Windows file of
# the folder (default build/win64, from make build-win64) carries linked in,
# read from its symbol table: libstdc++ (__cxa_*, __gxx_personality_*, std::),
# libgcc's unwinder (_Unwind_*) and winpthreads (pthread_*). Prints a line per
# file, then how many of the files carry any. The files must keep their
# symbols (the build's own, not the stripped release).
set -eu
folder=${1:-build/win64}
nm=x86_64-w64-mingw32-nm
command -v "$nm" > /dev/null || { echo "runtime_parts: $nm is missing (Debian: binutils-mingw-w64-x86-64)"; exit 1; }
files=$(ls "$folder"/*.mexw64 "$folder"/*.dll 2> /dev/null) || { echo "runtime_parts: no Windows files in $folder"; exit 1; }
total=0
carrying=0
for file in $files; do
  symbols=$("$nm" "$file" 2> /dev/null) || { echo "runtime_parts: $file has no symbol table"; exit 1; }
  parts=""
  echo "$symbols" | grep -Eq ' [TtDdRrBb] .*(__cxa_|__gxx_personality|_ZNSt|_ZNKSt|_ZSt)' && parts="$parts libstdc++"
  echo "$symbols" | grep -Eq ' [Tt] .*_Unwind_' && parts="$parts libgcc"
  echo "$symbols" | grep -Eq ' [Tt] .*pthread_' && parts="$parts winpthreads"
  total=$((total + 1))
  [ -n "$parts" ] && carrying=$((carrying + 1))
  printf '%-20s %s\n' "$(basename "$file")" "${parts:- none}"
done
echo "runtime_parts: $carrying of $total files carry parts of GCC's runtime"
