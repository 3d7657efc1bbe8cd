## The tour of `make demo`: every octave/demo/demo_*.m in name order.
here = fileparts (mfilename ("fullpath"));
if (isempty (here))
  here = "octave";
endif
demos = dir (fullfile (here, "demo", "demo_*.m"));
for k = 1:numel (demos)
  printf ("\n==== %s ====\n", demos(k).name(6:end-2));
  run (fullfile (here, "demo", demos(k).name));
endfor
printf ("\nThe tour went through: %d parts, every command ran.\n", numel (demos));

%!test
%! out = evalc ("numerictoolbox_demo ()");
%! for part = {"arrayutil", "linalg", "logfact", "polygamma", "sampling", "tilecopy"}
%!   assert (! isempty (strfind (out, ["==== " part{1} " ===="])), part{1});
%! endfor
%! assert (! isempty (strfind (out, "The tour went through: 6 parts, every command ran.")));
