#!/bin/sh
# check_shared_language.sh FILE...: refuses, in .m files that must run in
# MATLAB and Octave alike, every line that uses what only Octave knows:
#   comments with #, strings in double quotes, ! and != for not, ++ -- += -=
#   *= /= ^= |= &= and ** , a trailing \ to continue a line, the end* keywords
#   (endif, endfor, endfunction, end_try_catch, ...), unwind_protect, do ...
#   until, Octave's own functions (printf, puts, fputs, fdisp, fflush,
#   stdout, stderr, columns, rows, sizemax, print_usage, pkg, OCTAVE_VERSION
#   called rather than asked for by name, ...), names that begin with __,
#   indexing a call's result or a literal (size(x)(1), 'abc'(1)), default
#   values of function arguments, and assert with an expected value (MATLAB's
#   takes a condition and a message).
# Each refusal is one line "FILE:LINE: what: the line"; the exit status is 1
# when any line was refused, 0 when every file is clean, 2 on a usage error.
# Comments (also %{ ... %} blocks) and the insides of strings are not read.
set -eu
if [ $# = 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 2
fi
exec awk '
function refuse(what) {
  printf "%s:%d: %s: %s\n", FILENAME, start_line, what, logical_text
  bad = 1
}

# Phase one, one physical line: the code with every string literal replaced
# by $ (which MATLAB code never holds) and the comment cut off. Refuses what
# only the characters themselves show: #, double quotes, a string left open.
function code_of(line,    out, i, n, c, prev, j) {
  out = ""
  n = length(line)
  prev = ""
  for (i = 1; i <= n; i++) {
    c = substr(line, i, 1)
    if (c == "%") break
    if (c == "#") { hash = 1; break }
    if (c == "\"") { dquote = 1; break }
    if (c == "\047") {
      # a transpose right after a name, a number, a closing bracket, a dot or
      # another transpose; a string everywhere else
      if (prev ~ /[A-Za-z0-9_)\]}.\047]/) { out = out c; prev = c; continue }
      for (j = i + 1; j <= n; j++) {
        if (substr(line, j, 1) == "\047") {
          if (substr(line, j + 1, 1) == "\047") { j++; continue }
          break
        }
      }
      if (j > n) { open_string = 1; break }
      out = out "$"
      prev = "$"
      i = j
      continue
    }
    out = out c
    if (c != " " && c != "\t") prev = c
    else prev = " "
  }
  return out
}

# Phase two, one logical line (continuations joined): the rules on code.
function check(code,    rest, name, before, k, depth, args, c, second) {
  if (hash) refuse("# starts a comment only in Octave (use %)")
  if (dquote) refuse("a string in double quotes (use single quotes)")
  if (open_string) refuse("a string that does not close on its line")
  if (index(code, "!")) refuse("! for not (use ~, and ~= for !=)")
  if (code ~ /\+\+|--/) refuse("++ or -- (write x = x + 1)")
  if (code ~ /[-+*\/^|&]=/) refuse("an operator with = (write x = x + y)")
  if (index(code, "**")) refuse("** for a power (use ^)")
  if (code ~ /\\[ \t]*$/) refuse("a trailing \\ to continue a line (use ...)")
  rest = code
  gsub(/@\([^)]*\)/, "@", rest)  # the arguments of an anonymous function, as in @(x)(x + 1)
  if (rest ~ /[)\]$]\(/) refuse("indexing a call or a literal directly, as in size(x)(1)")
  if (code ~ /^[ \t]*function[ \t]/) {
    rest = code
    sub(/^[ \t]*function[ \t]+/, "", rest)
    if (match(rest, /^[^(]*=/)) rest = substr(rest, RLENGTH + 1)
    if (match(rest, /\([^)]*\)/) && index(substr(rest, RSTART, RLENGTH), "="))
      refuse("a default value for a function argument")
  }
  rest = code
  while (match(rest, /[A-Za-z_][A-Za-z0-9_]*/)) {
    name = substr(rest, RSTART, RLENGTH)
    before = RSTART > 1 ? substr(rest, RSTART - 1, 1) : ""
    rest = substr(rest, RSTART + RLENGTH)
    if (before == "." || before ~ /[0-9]/) continue  # a field, or an exponent or imaginary unit
    if (name in keyword) refuse(name " is a keyword only of Octave")
    else if (name in octave_only) refuse(name " is a function only of Octave")
    else if (name ~ /^__/) refuse(name ": names that begin with __ are Octave'"'"'s internals")
    else if (name == "assert" && match(rest, /^[ \t]*\(/)) {
      # the arguments at the top level of the call: a second one must be a
      # message, a string or one made by sprintf
      rest = substr(rest, RLENGTH + 1)
      depth = 1
      args = 1
      second = ""
      for (k = 1; k <= length(rest) && depth > 0; k++) {
        c = substr(rest, k, 1)
        if (c ~ /[(\[{]/) depth++
        else if (c ~ /[)\]}]/) depth--
        else if (c == "," && depth == 1) { args++; if (args == 2) second = substr(rest, k + 1) }
      }
      sub(/^[ \t]+/, "", second)
      if (args >= 2 && second !~ /^(\$|sprintf[ \t]*\()/)
        refuse("assert with an expected value (MATLAB'"'"'s assert takes a condition and a message)")
    }
  }
}

BEGIN {
  split("endif endwhile endfor endfunction endswitch end_try_catch end_unwind_protect endparfor " \
        "endclassdef endmethods endproperties endevents endenumeration unwind_protect " \
        "unwind_protect_cleanup do until", list, " ")
  for (k in list) keyword[list[k]] = 1
  split("printf puts fputs fdisp fflush stdout stderr columns rows numfields sizemax print_usage " \
        "nthargout isargout postpad prepad ifelse merge pkg OCTAVE_VERSION OCTAVE_HOME " \
        "program_name program_invocation_name argv is_function_handle ostrsplit index rindex " \
        "lookup fskipl mkoctfile", list, " ")
  for (k in list) octave_only[list[k]] = 1
}

FNR == 1 { in_block = 0; pending = ""; pending_text = "" }

{
  line = $0
  if (in_block) {
    if (line ~ /^[ \t]*%\}[ \t]*$/) in_block = 0
    next
  }
  if (line ~ /^[ \t]*%\{[ \t]*$/) { in_block = 1; next }
  if (pending == "") { start_line = FNR; hash = 0; dquote = 0; open_string = 0; logical_text = line }
  else logical_text = logical_text " " line
  code = code_of(line)
  if (code ~ /\.\.\./) {
    # a continuation: what follows ... is a comment, the logical line goes on
    sub(/\.\.\..*$/, "", code)
    pending = pending code " "
    next
  }
  check(pending code)
  pending = ""
}

END { exit bad }
' "$@"
