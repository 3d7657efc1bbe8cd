#!/bin/sh
# skip_reasons.sh <LastTest.log> [name...]: the one-line reason of each named
# suite (of every suite, without names) that said why it skipped itself, as
# "SKIPPED: <suite>: <reason>", from the log of CTest's last run. A suite that
# skips itself prints its reason on a line of its own that starts "SKIPPED: ".
log=$1; shift
[ -f "$log" ] || exit 0
awk -v names=" $* " '
  /^[0-9]+\/[0-9]+ Test: / { name = $3 }
  /^SKIPPED: / && (names == "  " || index(names, " " name " ")) {
    sub(/^SKIPPED: /, ""); print "SKIPPED: " name ": " $0
  }' "$log" | sort -u
