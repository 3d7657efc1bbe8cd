#!/bin/sh
# bin/matlab of the stand-in MATLAB root. It answers one request, the version
# query through which CMake's FindMatlab learns the release
# (matlab ... -logfile <file> ... -r|-batch "version, exit"), by writing the
# answer a MATLAB session would into the log file; it runs nothing else.
log=""
while [ $# -gt 0 ]; do
  case "$1" in
    -logfile) log="$2"; shift ;;
  esac
  shift
done
answer="ans =

    '@VERSION@.0.0 (@RELEASE@)'
"
if [ -n "$log" ]; then printf '%s\n' "$answer" > "$log"; else printf '%s\n' "$answer"; fi
