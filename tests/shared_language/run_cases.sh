#!/bin/sh
# run_cases.sh: the checker of the shared language (check_shared_language.sh)
# on every case of cases.txt, each written to a .m file of its own: a line to
# refuse must be refused with the reason given, a line to accept must pass.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
n=0
tab=$(printf '\t')
while IFS="$tab" read -r verdict reason text; do
  case "$verdict" in refuse|accept) ;; *) continue ;; esac
  n=$((n + 1))
  file="$work/case$n.m"
  printf '%b\n' "$text" > "$file"
  if out=$(sh "$here/check_shared_language.sh" "$file"); then got=accept; else got=refuse; fi
  if [ "$got" != "$verdict" ]; then
    echo "case $n: $(head -n 1 "$file"): expected $verdict, got $got ${out:+($out)}"; status=1
  elif [ "$verdict" = refuse ] && ! printf '%s\n' "$out" | grep -qF -- "$reason"; then
    echo "case $n: $(head -n 1 "$file"): refused, but not for \"$reason\": $out"; status=1
  fi
done < "$here/cases.txt"
[ $status = 0 ] && echo "run_cases: every case of cases.txt refused or passed as it should"
exit $status
