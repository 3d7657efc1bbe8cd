#!/bin/sh
# reproducible.sh <source root> <work folder>: two clones of the tree's commit
# at paths of different lengths, each making the release archive as `make
# release` does, must give the same bytes. On a difference, the files that
# differ are named.
set -eu
root=$1
work=$(mkdir -p "$2" && cd "$2" && pwd)
commit=$(git -C "$root" rev-parse HEAD)
rm -rf "$work/one" "$work/second/clone"
for clone in "$work/one" "$work/second/clone"; do
  git clone --quiet --no-checkout "$root" "$clone"
  git -C "$clone" checkout --quiet "$commit"
  sh "$clone/package/release_matlab.sh" "$clone/build"
done
one=$(ls "$work"/one/build/numerictoolbox-*-matlab.zip)
two=$(ls "$work"/second/clone/build/numerictoolbox-*-matlab.zip)
if cmp -s "$one" "$two"; then
  echo "the archives of two clones are the same, byte for byte ($(wc -c < "$one") bytes)"
  rm -rf "$work/one" "$work/second"
  exit 0
fi
echo "FAILED: the archives of two clones of $commit differ"
for f in "$work"/one/build/release/stage/numerictoolbox/*; do
  cmp -s "$f" "$work/second/clone/build/release/stage/numerictoolbox/$(basename "$f")" ||
    echo "  differs: $(basename "$f")"
done
exit 1
