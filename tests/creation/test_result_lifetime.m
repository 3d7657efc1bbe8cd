## Results that outlive their module, and results that no user's file can
## decide. Each large result is made in a child Octave process, its module is
## unloaded (clear mex, clear functions), and the result is then used, copied
## and freed: a result that still held code of its module would stop Octave.
## A user's builtin.m (or zeros.m, int8.m) on the path changes nothing of what
## a command returns.

%!function after_unloading (clearing, make, check)
%!  octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  modules = getenv ("MODULES"); if (isempty (modules)) modules = fileparts (which ("tilecopy")); endif
%!  code = sprintf (["addpath ('%s'); t = %s; %s; assert (%s); u = t; u(end) = 1; " ...
%!                   "assert (u(1) == t(1)); clear t; assert (u(end) == 1); clear u; disp ('kept');"], ...
%!                  modules, make, clearing, check);
%!  [status, out] = system (sprintf ('"%s" --norc --no-history --quiet --no-gui --eval "%s" 2>&1', octave, code));
%!  if (status != 0 || isempty (strfind (out, "kept")))
%!    error ("%s, then %s: status %d\n%s", make, clearing, status, strtrim (out));
%!  endif
%!endfunction

## Every class of large result, from each way the commands make one.
%!test
%! cases = {};
%! for c = {"double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"}
%!   cases(end+1, :) = {sprintf("tilecopy (ones (200, 200, '%s'), 2, 1)", c{1}), "sum (double (t(:))) == 80000"};
%! endfor
%! cases(end+1, :) = {"tilecopy (complex (ones (200), 2), 2, 1)", "sum (t(:)) == 80000 + 160000i"};
%! cases(end+1, :) = {"tilecopy (single (complex (ones (200), 2)), 2, 1)", "isa (t, 'single') && t(7) == 1 + 2i"};
%! cases(end+1, :) = {"refillsparse (sparse (ones (300)), (1:90000)')", "issparse (t) && t(3, 2) == 303"};
%! cases(end+1, :) = {"refillsparse (sparse (ones (300)), complex ((1:90000)', 1))", "issparse (t) && t(3, 2) == 303 + 1i"};
%! cases(end+1, :) = {"tilecopy (true (200), 2, 1)", "islogical (t) && all (t(:))"};
%! cases(end+1, :) = {"tilecopy (repmat ('ab', 200, 100), 2, 1)", "ischar (t) && all (t(1, :) == repmat ('ab', 1, 100))"};
%! cases(end+1, :) = {"logfact (ones (300))", "all (t(:) == 0)"};
%! cases(end+1, :) = {"successdraw (0, uint16 (ones (300)))", "isa (t, 'uint16') && all (t(:) == 0)"};
%! cases(end+1, :) = {"shapedraw (ones (300))", "all (t(:) > 0)"};
%! cases(end+1, :) = {"valuetally (1, 2e5)", "sum (t) == 1"};
%! for k = 1:rows (cases)
%!   for clearing = {"clear mex", "clear functions"}
%!     after_unloading (clearing{1}, cases{k, :});
%!   endfor
%! endfor

## A user's builtin.m, zeros.m and int8.m on the path, each of which would
## hand back a global G and count its calls, are never called, and no result
## is G's storage.
%!test
%! global G calls
%! G = zeros (256, "int8");
%! calls = 0;
%! dir = tempname ();
%! mkdir (dir);
%! for name = {"builtin", "zeros", "int8", "double"}
%!   fid = fopen (fullfile (dir, [name{1} ".m"]), "w");
%!   fprintf (fid, "function r = %s (varargin)\n  global G calls\n  calls += 1;\n  r = G;\nend\n", name{1});
%!   fclose (fid);
%! endfor
%! seven = int8 (7);
%! units = ones (256);
%! counts = int8 (units);
%! pattern = sparse (units);
%! values = units(:);
%! state = warning ("off", "Octave:shadowed-function");
%! addpath (dir);
%! unwind_protect
%!   B = tilecopy (seven, 256, 256);
%!   C = tilecopy (7, 256, 256);
%!   L = logfact (units);
%!   D = successdraw (0, counts);
%!   S = refillsparse (pattern, values);
%! unwind_protect_cleanup
%!   rmpath (dir);
%!   warning (state);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (dir, "s");
%! end_unwind_protect
%! assert (calls, 0);
%! assert (aliascheck (B, G), 0);
%! assert (all (B(:) == 7) && isa (B, "int8"));
%! assert (all (C(:) == 7) && isa (C, "double"));
%! assert (all (L(:) == 0) && all (D(:) == 0) && isa (D, "int8"));
%! assert (nnz (S), 65536);
%! assert (all (G(:) == 0));
%! clear -global G calls
