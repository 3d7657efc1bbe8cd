#!/bin/sh
# no_x87.sh OBJDUMP LIBRARY
# The library's draws set the SSE control register (MXCSR) alone, which holds
# only while the library does no x87 arithmetic: fails on any x87 instruction
# in its code.
found=$("$1" -d --no-show-raw-insn "$2" | awk -F'\t' 'NF >= 2 { split($2, w, " "); if (w[1] ~ /^f/) print }')
if [ -n "$found" ]; then
  echo "x87 instructions in $2:"
  echo "$found" | head -n 20
  exit 1
fi
echo "no x87 instruction in $2"
