#!/bin/sh
# runtime_parts.sh [folder]: which parts of GCC's runtime each Windows file of
# the folder (default build/win64, from make build-win64) carries linked in,
# read from its symbol table: libstdc++ (__cxa_*, __gxx_personality_*, std::),
# libgcc (its stack probe ___chkstk_ms, its 128-bit and bit-count helpers, its
# unwinder _Unwind_*) and winpthreads (pthread_*). Prints a line per file, then
# how many of the files carry each. The files must keep their
# symbols (the build's own, not the stripped release).
set -eu
folder=${1:-build/win64}
nm=x86_64-w64-mingw32-nm
command -v "$nm" > /dev/null || { echo "runtime_parts: $nm is missing (Debian: binutils-mingw-w64-x86-64)"; exit 1; }
files=$(ls "$folder"/*.mexw64 "$folder"/*.dll 2> /dev/null) || { echo "runtime_parts: no Windows files in $folder"; exit 1; }
total=0
with_libstdcxx=0
with_libgcc=0
with_winpthreads=0
for file in $files; do
  symbols=$("$nm" "$file" 2> /dev/null) || { echo "runtime_parts: $file has no symbol table"; exit 1; }
  parts=""
  if echo "$symbols" | grep -Eq ' [TtDdRrBb] .*(__cxa_|__gxx_personality|_ZNSt|_ZNKSt|_ZSt)'; then
    parts="$parts libstdc++"; with_libstdcxx=$((with_libstdcxx + 1))
  fi
  if echo "$symbols" | grep -Eq ' [Tt] (___chkstk_ms|_Unwind_|__u?(div|mod|mul)ti3|__popcount|__clz|__ctz)'; then
    parts="$parts libgcc"; with_libgcc=$((with_libgcc + 1))
  fi
  if echo "$symbols" | grep -Eq ' [Tt] .*pthread_'; then
    parts="$parts winpthreads"; with_winpthreads=$((with_winpthreads + 1))
  fi
  total=$((total + 1))
  printf '%-20s %s\n' "$(basename "$file")" "${parts:- none}"
done
echo "runtime_parts: of $total files, $with_libstdcxx carry parts of libstdc++, $with_libgcc of libgcc," \
     "$with_winpthreads of winpthreads"
