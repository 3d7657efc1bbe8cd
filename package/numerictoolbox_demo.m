## -*- texinfo -*-
## @deftypefn  {} {} numerictoolbox_demo ()
## @deftypefnx {} {} numerictoolbox_demo (@var{part})
## A short tour of every command of the package, each beside Octave's own
## function for the same work.  The part on random draws compares them with the
## statistics package when it is installed.
##
## With @var{part}, only that part of the tour: @qcode{"arrayutil"},
## @qcode{"linalg"}, @qcode{"logfact"}, @qcode{"polygamma"},
## @qcode{"sampling"} or @qcode{"tilecopy"}.
## @end deftypefn
function numerictoolbox_demo (part)
  tour = fullfile (fileparts (mfilename ("fullpath")), "tour");
  if (nargin == 0)
    run (fullfile (tour, "tour.m"));
    return;
  endif
  file = fullfile (tour, "demo", ["demo_" part ".m"]);
  if (! ischar (part) || ! isfile (file))
    parts = regexprep ({dir(fullfile (tour, "demo", "demo_*.m")).name}, '^demo_|\.m$', '');
    error ("numerictoolbox_demo: no part named %s; the parts: %s", num2str (part), strjoin (parts, ", "));
  endif
  run (file);
endfunction

%!demo
%! numerictoolbox_demo ();

%!error <no part named nothing; the parts: arrayutil, linalg, logfact, polygamma, sampling, tilecopy> numerictoolbox_demo ("nothing")
