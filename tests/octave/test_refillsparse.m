## refillsparse inside Octave: against building the sparse matrix anew, the
## pattern kept with explicit zeros, complex values, and the messages.

%!test
%! s = sparse ([1 0; 0 2]);
%! r = refillsparse (s, [5; 7]);
%! assert (issparse (r));
%! assert (r, sparse ([1 2], [1 2], [5 7], 2, 2));

%!test
%! for k = 1:5
%!   s = sprand (60, 45, 0.08);
%!   [i, j] = find (s);
%!   v = randn (nnz (s), 1) + 3;
%!   assert (refillsparse (s, v), sparse (i, j, v, 60, 45));
%!   assert (refillsparse (s, v'), sparse (i, j, v, 60, 45));
%!   w = randn (nnz (s), 1);
%!   assert (refillsparse (s, v + 1i * w), sparse (i, j, v + 1i * w, 60, 45));
%! endfor

%!test
%! ## Large results (made as Octave values), real and complex.
%! rand ("seed", 5);
%! s = sprand (3000, 2000, 0.02);
%! [i, j] = find (s);
%! v = randn (nnz (s), 1);
%! w = randn (nnz (s), 1);
%! assert (refillsparse (s, v), sparse (i, j, v, 3000, 2000));
%! r = refillsparse (s, complex (v, w));
%! assert (r, sparse (i, j, complex (v, w), 3000, 2000));
%! assert (iscomplex (r));
%! r = refillsparse (sparse (3, 50000), []);
%! assert (size (r), [3 50000]);
%! assert (nnz (r), 0);

%!test
%! ## explicit zeros of v stay stored: every position of s's pattern is kept
%! s = sparse ([1 2 3 1], [1 1 2 3], [4 5 6 7], 3, 3);
%! r = refillsparse (s, [0 8 0 9]);
%! assert (nnz (r), 4);
%! [i, j, v] = find (r);
%! assert ([i j v], [1 1 0; 2 1 8; 3 2 0; 1 3 9]);
%! assert (full (r), [0 0 9; 8 0 0; 0 0 0]);

%!test
%! ## v of any shape
%! s = sparse ([1 0 3; 0 2 0]);
%! assert (refillsparse (s, reshape (1:3, 1, 1, 3)), sparse ([1 0 3; 0 2 0]));

%!test
%! s = sparse ([1 0; 0 2]) * (1 + 1i);
%! r = refillsparse (s, [5; 7]);
%! assert (isreal (r));
%! assert (r, sparse ([5 0; 0 7]));
%! r = refillsparse (real (s), [5 + 1i; 7 - 2i]);
%! assert (iscomplex (r));
%! assert (imag (r), sparse ([1 0; 0 -2]));

%!test
%! ## s is not changed
%! s = sparse ([1 0; 0 2]);
%! t = s;
%! refillsparse (s, [5; 7]);
%! assert (s, sparse ([1 0; 0 2]));
%! assert (t, sparse ([1 0; 0 2]));

%!test
%! r = refillsparse (sparse (3, 4), []);
%! assert (issparse (r));
%! assert (size (r), [3 4]);
%! assert (nnz (r), 0);
%! assert (size (refillsparse (sparse (5, 0), zeros (1, 0))), [5 0]);

%!error <numel\(v\) != nnz\(s\)> refillsparse (sparse (3, 4), 1)
%!error <numel\(v\) != nnz\(s\)> refillsparse (sparse ([1 0; 0 2]), [1 2 3])
%!error <Input argument 1 must be sparse\.> refillsparse ([1 0; 0 2], [5; 7])
%!error <Input argument 1 must be sparse\.> refillsparse ([1 0; 0 2], sparse ([5; 7]))
%!error <Input argument 1 must be of type double\.> refillsparse (sparse ([true false; false true]), [5; 7])
%!error <Input argument 2 must not be sparse\.> refillsparse (sparse ([1 0; 0 2]), sparse ([5; 7]))
%!error <Input argument 2 must be of type double\.> refillsparse (sparse ([1 0; 0 2]), single ([5; 7]))
%!error <Input argument 2 must be of type double\.> refillsparse (sparse ([1 0; 0 2]), int32 ([5; 7]))
%!error <Usage: s = refillsparse\(s,v\) where numel\(v\) == nnz\(s\)> refillsparse (sparse (1))
%!error <Usage: s = refillsparse\(s,v\) where numel\(v\) == nnz\(s\)> refillsparse (sparse (1), 1, 2)
%!error <Usage: s = refillsparse\(s,v\) where numel\(v\) == nnz\(s\)> [a, b] = refillsparse (sparse (1), 1, 2)
%!error <Too many output arguments\.> [a, b] = refillsparse (sparse (1), 1)
%!error <Input argument 1 must be sparse\.> refillsparse (@sin, 1)
%!error <Input argument 2 must be of type double\.> refillsparse (sparse (1), @sin)
%!error <Input argument 2 must be of type double\.> refillsparse (sparse (1), containers.Map ())

%!test
%! ## the pattern of s and the complexity of v, whatever v holds: zeros stay
%! ## stored, and a complex v gives a complex result also when its imaginary
%! ## parts are all zero (small and large results, and a complex v that
%! ## Octave holds as a diagonal matrix)
%! rand ("seed", 8);
%! large = sprand (3000, 2000, 0.02);
%! n = nnz (large);
%! cases = {sparse([1 2], [1 1], [1 2], 3, 1), complex([0; 0], [0; 0])
%!          sparse([1 2], [1 1], [1 2], 3, 1), complex([1; 2], 0)
%!          sparse([1 2], [1 1], [1 2], 3, 1), [0; 0]
%!          sparse([1 2], [1 1], [1 2], 3, 1), [0; 1i]
%!          sparse(ones (2)),                  diag([1i 0])
%!          sparse(ones (2)),                  complex(diag([1 0]))
%!          large,                             complex(zeros (n, 1), 0)
%!          large,                             complex(randn (n, 1), 0)
%!          large,                             zeros(n, 1)
%!          large,                             [zeros(n - 1, 1); 1i]};
%! for k = 1:rows (cases)
%!   [s, v] = cases{k, :};
%!   r = refillsparse (s, v);
%!   what = sprintf ("case %d", k);
%!   assert (issparse (r), what);
%!   assert (iscomplex (r) == iscomplex (v), what);
%!   assert (nnz (r) == nnz (s), what);
%!   [i, j] = find (s);
%!   [ri, rj, rv] = find (r);
%!   assert (isequal ([ri rj], [i j]), what);
%!   assert (isequal (rv, full (v(:))), what);
%! endfor
