## The script-based test that MATLAB users run: every section passes here,
## run from top to bottom as Octave runs a script.

%!test
%! numerictoolbox_test
