# matlab_help.awk: a command's help text, octave/help/<command>.m (Texinfo in
# ## comments, the one source of every help text), in MATLAB's form: % comments
# that open with the H1 line (the command in capitals, two blanks, the first
# sentence of the text), then the call forms, the text's paragraphs refilled,
# its examples and lists, and a "See also" line.
#
#   awk -v command=<name> -f matlab_help.awk octave/help/<name>.m
#   awk -v command=<name> -v mode=h1 -f ...   the first sentence alone (Contents.m)
#
# It knows the Texinfo that the help texts use (@deftypefn, @deftypefnx, @var,
# @code, @qcode, @dots, @example, @itemize, @item, @seealso, @end) and stops
# with a message on any other command, on a first sentence too long for an H1
# line, and on a text without a call form, so that a help text never reaches
# MATLAB half converted.
#
# In MATLAB's form an argument (@var) is in capitals, and in code a function
# name meets its parenthesis: "logfact (@var{n})" becomes "logfact(N)".

function fail(why) {
  printf "matlab_help: %s:%d: %s\n", FILENAME, FNR, why > "/dev/stderr"
  failed = 1
  exit 1
}

# "name (" becomes "name(" wherever a name or a closing bracket meets an
# opening parenthesis across one blank.
function tight(s,    out, at) {
  out = ""
  while (match(s, /[A-Za-z0-9_')\]] \(/)) {
    out = out substr(s, 1, RSTART) "("
    s = substr(s, RSTART + 3)
  }
  return out s
}

# Code in running text is never broken across lines: its blanks are held as
# \001 until fill has placed the words.
function unbroken(s, in_code) {
  if (!in_code) gsub(/ /, "\001", s)
  return s
}

# The Texinfo of s as plain text; in_code: s is inside @code or an example.
function plain(s, in_code,    out, c, name, depth, j, inner, k) {
  out = ""
  while (length(s) > 0) {
    k = index(s, "@")
    if (k == 0) { out = out (in_code ? tight(s) : s); break }
    out = out (in_code ? tight(substr(s, 1, k - 1)) : substr(s, 1, k - 1))
    s = substr(s, k + 1)
    c = substr(s, 1, 1)
    if (c == "@" || c == "{" || c == "}") { out = out c; s = substr(s, 2); continue }
    if (!match(s, /^[a-z]+\{/)) fail("a Texinfo command this converter does not know: @" substr(s, 1, 12))
    name = substr(s, 1, RLENGTH - 1)
    s = substr(s, RLENGTH + 1)
    depth = 1
    for (j = 1; j <= length(s) && depth > 0; j++) {
      c = substr(s, j, 1)
      if (c == "@") { j++; continue }
      if (c == "{") depth++
      if (c == "}") depth--
    }
    if (depth > 0) fail("@" name "{ without its closing brace")
    inner = substr(s, 1, j - 2)
    s = substr(s, j)
    if (name == "var") out = out toupper(plain(inner, 0))
    else if (name == "code") out = out unbroken(plain(inner, 1), in_code)
    else if (name == "qcode") { inner = plain(inner, 1); gsub(/"/, "'", inner); out = out inner }
    else if (name == "dots") out = out "..."
    else fail("a Texinfo command this converter does not know: @" name)
  }
  return out
}

# Prints text (one paragraph, markup converted) filled to lines of at most
# width characters after the prefix lead, the first line after first.
function fill(text, first, lead, width,    n, words, line, i, prefix) {
  n = split(text, words, /[ \t]+/)
  line = ""
  prefix = first
  for (i = 1; i <= n; i++) {
    if (words[i] == "") continue
    if (line != "" && length(prefix line " " words[i]) > width) {
      print restore(prefix line)
      prefix = lead
      line = words[i]
    } else {
      line = line == "" ? words[i] : line " " words[i]
    }
  }
  if (line != "") print restore(prefix line)
}

function restore(s) {
  gsub(/\001/, " ", s)
  return s
}

# The paragraph collected so far, printed: the first one gives the H1 line its
# sentence and the rest of it, if any, becomes the opening paragraph.
function flush_paragraph(    text, at, sentence) {
  if (paragraph == "") return
  text = plain(paragraph, 0)
  paragraph = ""
  if (!h1_done) {
    if (match(text, /[^.]\.( |$)/)) {
      sentence = substr(text, 1, RSTART + 1)
      text = substr(text, RSTART + 3)
    } else {
      sentence = text
      text = ""
    }
    h1_done = 1
    h1 = sentence
    if (mode == "h1") { print restore(sentence); done = 1; exit 0 }
    line = "%" toupper(command) "  " sentence
    if (length(line) > 76) fail("the first sentence is too long for an H1 line (" length(line) " characters): " sentence)
    print line
    if (ncalls == 0) fail("no call form (@deftypefn) before the text")
    for (i = 1; i <= ncalls; i++) print "%   " calls[i]
    if (text == "") return
  }
  print "%"
  if (in_item) fill(text, "%     - ", "%       ", 76)
  else fill(text, "%   ", "%   ", 76)
}

# A call form of @deftypefn: "{} {@var{x} =} name (@var{n})", the category
# (empty) and the result in braces, then the call.
function call_form(s,    result) {
  sub(/^@deftypefnx? *\{\} */, "", s)
  if (!match(s, /^\{[^}]*(\}[^}]*)*\} */)) fail("a @deftypefn line without its result in braces")
  # the result braces hold at most one @var{...}: up to the first "} " or "}" at its end
  if (match(s, /^\{\} */)) { result = ""; s = substr(s, RLENGTH + 1) }
  else if (match(s, /^\{@var\{[^}]*\} =\} */)) { result = substr(s, 2, RLENGTH - 3); s = substr(s, RLENGTH + 1) }
  else fail("a @deftypefn result this converter does not know: " s)
  sub(/ +$/, "", result)
  return plain(result, 1) (result == "" ? "" : " ") tight(plain(s, 1))
}

BEGIN { ncalls = 0; h1_done = 0; paragraph = ""; in_example = 0; in_item = 0; done = 0 }

{
  if (done) next
  line = $0
  if (line !~ /^##( |$)/) fail("a line outside the help text's ## comment: " line)
  sub(/^## ?/, "", line)
  if (line == "-*- texinfo -*-") next
  if (in_example) {
    if (line == "@end example") { in_example = 0; next }
    print "%       " plain(line, 1)
    next
  }
  if (line ~ /^@deftypefnx? /) { calls[++ncalls] = call_form(line); next }
  if (line == "@end deftypefn") { flush_paragraph(); done = 1; next }
  if (line ~ /^@seealso\{.*\}$/) {
    flush_paragraph()
    sub(/^@seealso\{/, "", line)
    sub(/\}$/, "", line)
    print "%"
    print "%   See also " toupper(plain(line, 0)) "."
    next
  }
  if (line == "@example") { flush_paragraph(); print "%"; in_example = 1; next }
  if (line == "@itemize") { flush_paragraph(); next }
  if (line == "@item") { flush_paragraph(); in_item = 1; next }
  if (line == "@end itemize") { flush_paragraph(); in_item = 0; next }
  if (line == "") { flush_paragraph(); next }
  if (line ~ /^@[a-z]+( |$)/) fail("a Texinfo line this converter does not know: " line)
  paragraph = paragraph == "" ? line : paragraph " " line
}

END {
  if (failed) exit 1
  if (!done) { FNR = NR; fail("no @end deftypefn") }
}
