#!/bin/sh
# check_folder.sh <installed folder>: what a user's install holds is a release
# build: every module and libvarigen stripped (no symbol table, no debug
# information) and the whole folder at most 5 MB.
set -eu
folder=$1
limit=$((5 * 1024 * 1024))
status=0
for file in "$folder"/*.mex "$folder"/*.so; do
  sections=$(readelf -S -W "$file" | grep -oE '\.(symtab|debug_[a-z_]+)' | sort -u | tr '\n' ' ')
  if [ -n "$sections" ]; then
    echo "check_folder: $(basename "$file") is not stripped: $sections"; status=1
  fi
done
size=$(du -sb "$folder" | cut -f1)
if [ "$size" -gt "$limit" ]; then
  echo "check_folder: $folder holds $size bytes, more than 5 MB"; status=1
fi
[ $status = 0 ] && echo "check_folder: every module stripped, $size bytes in all"
exit $status
