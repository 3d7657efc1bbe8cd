## -*- texinfo -*-
## @deftypefn {} {} numerictoolbox_demo ()
## A short tour of every command of the package, each beside Octave's own
## function for the same work.  The part on random draws compares them with the
## statistics package when it is installed.
## @end deftypefn
function numerictoolbox_demo ()
  run (fullfile (fileparts (mfilename ("fullpath")), "tour", "tour.m"));
endfunction

%!demo
%! numerictoolbox_demo ();
