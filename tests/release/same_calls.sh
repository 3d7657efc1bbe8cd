#!/bin/sh
# same_calls.sh <calls_dump> <folder>: the table of calls of calls_dump, made
# with the stand-in build's modules and with those of <folder> (the Linux
# files of the release), must come out the same, line for line and bit for bit.
set -eu
dump=$1
folder=$2
ours=$(mktemp) theirs=$(mktemp)
trap 'rm -f "$ours" "$theirs"' EXIT
"$dump" > "$theirs"
TOOLBOX_MODULE_DIR=$folder "$dump" > "$ours"
if ! cmp -s "$ours" "$theirs"; then
  echo "FAILED: the release's modules answer otherwise than the stand-in build:"
  diff "$theirs" "$ours" | cut -c 1-200 | head -n 20
  exit 1
fi
echo "$(wc -l < "$ours") calls: the same bits from the release's modules and the stand-in build's"
