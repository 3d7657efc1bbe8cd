#!/bin/sh
# matlab_files.sh OUTDIR: writes into OUTDIR the .m files that MATLAB users
# get beside the modules, all in the language that MATLAB and Octave share:
#
#   <command>.m              each command's help in MATLAB's form, made from its
#                            one source, octave/help/<command>.m (matlab_help.awk)
#   Contents.m               the commands by group (package/INDEX), each with its
#                            help's first sentence, and the line "Version <v>"
#                            (package/DESCRIPTION.in) that `ver` shows, dated by
#                            the last commit, so that the same tree gives the
#                            same bytes
#   xtilecopy.m              octave/xtilecopy.m, the one file for both hosts
#   numerictoolbox_demo.m    octave/numerictoolbox_demo.m, the tour
#   numerictoolbox_test.m    octave/numerictoolbox_test.m, the script-based test
#
# It stops, writing nothing further, when a help text does not convert or a
# command of the INDEX has none.
set -eu

if [ $# != 1 ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
mkdir -p "$out"
here="$root/package"
version=$(sed -n 's/^Version: *//p' "$here/DESCRIPTION.in")
title=$(sed -n '1s/^\([a-z0-9_]*\) >> \(.*\)$/\1 - \2/p' "$here/INDEX")
date=$(LC_ALL=C git -C "$root" log -1 --format=%cd --date=format:%d-%b-%Y 2>/dev/null ||
       LC_ALL=C date -u +%d-%b-%Y)
commands=$(sed -n 's/^ \([a-z0-9_]*\)$/\1/p' "$here/INDEX")

for command in $commands; do
  help="$root/octave/help/$command.m"
  if [ ! -f "$help" ]; then
    echo "matlab_files: $command is in package/INDEX but has no help text, octave/help/$command.m" >&2
    exit 1
  fi
  awk -v command="$command" -f "$here/matlab_help.awk" "$help" > "$out/$command.m.new"
  mv "$out/$command.m.new" "$out/$command.m"
done

# Contents.m: the INDEX's groups in order, each command with its H1 sentence.
{
  echo "% $title"
  echo "% Version $version $date"
  while IFS= read -r line; do
    case "$line" in
      *' >> '*) continue ;;
      ' '*)
        command=${line# }
        h1=$(awk -v command="$command" -v mode=h1 -f "$here/matlab_help.awk" "$root/octave/help/$command.m")
        printf '%%   %-20s - %s\n' "$command" "$h1"
        ;;
      *) printf '%%\n%% %s\n' "$line" ;;
    esac
  done < "$here/INDEX"
  echo "%"
  echo "% Tour and tests"
  printf '%%   %-20s - %s\n' numerictoolbox_demo "A tour of every command beside the host's own functions." \
                                numerictoolbox_test "Script-based tests of every command (runtests in MATLAB)."
  echo "%"
  echo "% The commands are compiled modules; each file <command>.m holds the help."
} > "$out/Contents.m"

for file in xtilecopy numerictoolbox_demo numerictoolbox_test; do
  cp "$root/octave/$file.m" "$out/$file.m"
done
