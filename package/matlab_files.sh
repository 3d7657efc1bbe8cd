#!/bin/sh
# STAND-IN, to be replaced at the merge by the MATLAB-side .m files' own
# script of the same name and interface:
#   matlab_files.sh OUTDIR
# writes the archive's nineteen .m files into OUTDIR: the fifteen command help
# files, Contents.m, xtilecopy.m, numerictoolbox_demo.m and
# numerictoolbox_test.m. This stand-in makes them from what the tree holds
# today (octave/help, octave/xtilecopy.m, package/numerictoolbox_demo.m, in
# Octave's own form) and writes a Contents.m and a small test of its own, so
# that the release archive can be laid out and checked before then.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: matlab_files.sh OUTDIR}
mkdir -p "$out"
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION.in")
cp "$root"/octave/help/*.m "$root/octave/xtilecopy.m" "$root/package/numerictoolbox_demo.m" "$out/"
{
  echo "% numerictoolbox: fast numeric primitives as compiled commands"
  echo "% Version $version"
  echo "%"
  for help in "$root"/octave/help/*.m; do
    echo "%   $(basename "$help" .m)"
  done
} > "$out/Contents.m"
cat > "$out/numerictoolbox_test.m" <<'TEST'
% numerictoolbox_test: a few checks of the commands.

%% logfact
assert(logfact(1) == 0)
assert(abs(logfact(10) - log(362880)) < 1e-12)

%% tilecopy
assert(isequal(tilecopy([1 2], 2, 2), [1 2 1 2; 1 2 1 2]))
TEST
