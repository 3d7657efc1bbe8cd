#!/bin/sh
# octave_route.sh STEP <source root> <Octave modules> <work dir> <octave>
# The .m files that MATLAB users get (package/matlab_files.sh), beside the
# Octave modules in one folder, <work dir>/numerictoolbox, as MATLAB users
# have them beside theirs. Every Octave run here starts with --traditional
# and Octave's warnings of its own language extensions on: a warning that
# names one of these files fails the step.
#   stage      writes the folder: the 19 .m files, the modules and libvarigen
#   language   every .m file passes check_shared_language.sh
#   help       every file runs (a help file or Contents.m as a script of
#              comments), and `help <command>` shows the command's own text
#   test       numerictoolbox_test runs from top to bottom and passes
#   xtilecopy  tilecopy({1}, 2, 2) and tilecopy(sparse(1), 2, 2) go through
#              this folder's xtilecopy.m, as the profiler shows
#   demo       numerictoolbox_demo runs to its end
set -eu
step=$1
root=$2
modules=$3
work=$4
octave=$5
folder="$work/numerictoolbox"
commands=$(sed -n 's/^ \([a-z0-9_]*\)$/\1/p' "$root/package/INDEX")

in_octave() {
  log="$work/$step.err"
  status=0
  (cd "$work" && env -u OCTAVE_PATH HOME="$work" "$octave" --traditional --norc --no-history --quiet --no-gui \
    --eval "warning('on', 'Octave:language-extension'); addpath('$folder'); $1") 2> "$log" || status=$?
  if grep -F "language extension used" "$log" | grep -qF "$folder/"; then
    echo "octave_route: Octave found its own language in these files:" >&2
    grep -F "language extension used" "$log" | grep -F "$folder/" >&2
    exit 1
  fi
  [ $status = 0 ] || { cat "$log" >&2; echo "octave_route: $step: Octave exited with $status" >&2; exit 1; }
}

case "$step" in
  stage)
    rm -rf "$work"
    mkdir -p "$folder"
    sh "$root/package/matlab_files.sh" "$folder"
    count=$(ls "$folder"/*.m | wc -l)
    [ "$count" = 19 ] || { echo "octave_route: matlab_files.sh wrote $count .m files, not 19"; exit 1; }
    cp "$modules"/*.mex "$modules"/libvarigen.so* "$folder/"
    echo "octave_route: $folder holds the 19 .m files beside the Octave modules"
    ;;
  language)
    sh "$root/tests/shared_language/check_shared_language.sh" "$folder"/*.m
    echo "octave_route: every .m file is in the shared language"
    ;;
  help)
    in_octave "
      files = dir(fullfile('$folder', '*.m'));
      for k = 1:numel(files)
        name = files(k).name(1:end-2);
        if any(strcmp(name, {'xtilecopy', 'numerictoolbox_demo', 'numerictoolbox_test'}))
          continue
        end
        source(fullfile('$folder', files(k).name));
      end
      for c = strsplit(strtrim('$(echo $commands)'), ' ')
        text = help(c{1});
        h1 = ['%' upper(c{1}) '  '];
        lines = strsplit(fileread(fullfile('$folder', [c{1} '.m'])), char(10));
        first = lines{1};
        assert(strncmp(first, h1, numel(h1)), 'the H1 line of %s: %s', c{1}, first);
        assert(~isempty(strfind(text, first(numel(h1) + 1:end))), 'help %s shows: %s', c{1}, text);
        assert(~isempty(strfind(text, 'See also')) || strcmp(c{1}, 'opcharge'), 'help %s: no See also', c{1});
      end
      text = help('logfact');
      assert(~isempty(strfind(text, 'X = logfact(N, D)')), 'help logfact: %s', text);
      contents = fileread(fullfile('$folder', 'Contents.m'));
      version = regexp(fileread('$root/package/DESCRIPTION.in'), 'Version: *([^\n]+)', 'tokens', 'once');
      assert(~isempty(strfind(contents, ['% Version ' version{1} ' '])), 'Contents.m: %s', contents);
      fprintf('octave_route: every file runs, every command answers help with its text\n');"
    ;;
  test)
    in_octave "numerictoolbox_test; fprintf('octave_route: numerictoolbox_test passed\n');"
    ;;
  xtilecopy)
    in_octave "
      assert(strcmp(which('xtilecopy'), fullfile('$folder', 'xtilecopy.m')), which('xtilecopy'));
      profile clear; profile on;
      a = tilecopy({1}, 2, 2);
      b = tilecopy(sparse(1), 2, 2);
      profile off;
      assert(isequal(a, repmat({1}, 2, 2)) && isequal(b, sparse(ones(2))) && issparse(b), 'the tilings');
      info = profile('info');
      calls = info.FunctionTable;
      k = find(strcmp({calls.FunctionName}, 'xtilecopy'));
      assert(numel(k) == 1 && calls(k).NumCalls == 2, 'xtilecopy ran %d times', sum([calls(k).NumCalls]));
      fprintf('octave_route: both tilings went through %s\n', which('xtilecopy'));"
    ;;
  demo)
    in_octave "
      out = evalc('numerictoolbox_demo');
      disp(out);
      assert(~isempty(strfind(out, 'The tour went through: 6 parts, every command ran.')), 'the tour stopped');"
    ;;
  *)
    echo "usage: $0 stage|language|help|test|xtilecopy|demo <source root> <Octave modules> <work dir> <octave>" >&2
    exit 2
    ;;
esac
