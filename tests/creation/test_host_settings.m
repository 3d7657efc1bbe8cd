## The commands that take or make sparse arrays with sparse_auto_mutate on,
## where Octave turns a sparse value into a full one when that is smaller:
## results keep their values, whatever form Octave gives them. Inputs are
## made before the setting is turned on (it would turn them full too).

%!function E = with_values (S, v)
%!  [i, j] = find (S);
%!  E = zeros (size (S));
%!  if (! isreal (v))
%!    E = complex (E);
%!  endif
%!  E(sub2ind (size (S), i, j)) = v;
%!endfunction

%!test
%! if (exist ("sparse_auto_mutate") != 5)  # from Octave 9 on an obsolete file without effect
%!   printf ("SKIPPED: this Octave has no sparse_auto_mutate\n");
%! else
%!   rand ("seed", 9);
%!   patterns = {sparse(ones(200)), sparse(ones(3)), sparse(5), speye(300), sprand(400, 300, 0.3), ...
%!               sparse(ones(300, 120)), sparse(zeros(4, 0))};
%!   full_n = {ones(200) + 1.5, [1 2; 3 4] + 0.25, 7};
%!   sparse_n = cellfun (@sparse, full_n, "uniformoutput", false);
%!   old = sparse_auto_mutate (true);
%!   unwind_protect
%!     for k = 1:numel (patterns)
%!       S = patterns{k};
%!       v = (1:nnz (S))';
%!       for values = {v, complex(v, 1), complex(v, -v)}
%!         r = refillsparse (S, values{1});
%!         assert (full (r), with_values (S, values{1}));
%!       endfor
%!     endfor
%!     for k = 1:numel (full_n)
%!       n = full_n{k};
%!       assert (full (logfact (sparse_n{k})), logfact (n));
%!       assert (full (trigamma (sparse_n{k})), trigamma (n));
%!       assert (full (tetragamma (sparse_n{k})), tetragamma (n));
%!     endfor
%!   unwind_protect_cleanup
%!     sparse_auto_mutate (old);
%!   end_unwind_protect
%! endif
