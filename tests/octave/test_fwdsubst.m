## fwdsubst inside Octave: solutions against Octave's own solve, the triangle
## that is read, shapes, the messages in their order, and the BLAS it reaches.

%!assert (fwdsubst ([2 0; 1 4], [2; 5]), [1; 1])
%!assert (fwdsubst ([2 9; 1 4], [2; 5]), [1; 1])
%!assert (fwdsubst ([2 NaN; 1 4], [2 4; 5 10]), [1 2; 1 2])

%!test
%! rand ("seed", 8);
%! for m = [1 2 5 31 200]
%!   for n = [1 3 17]
%!     T = tril (rand (m) - 0.5) + diag (m + rand (m, 1));
%!     b = randn (m, n);
%!     x = fwdsubst (T + triu (Inf (m), 1), b);
%!     assert (size (x), [m n]);
%!     assert (x, T \ b, -1e-13);
%!   endfor
%! endfor

%!test
%! ## A large system, well beyond the BLAS's blocking, with many right-hand sides.
%! rand ("seed", 9);
%! m = 1500;
%! T = tril (rand (m) - 0.5) + diag (m + rand (m, 1));
%! b = randn (m, 400);
%! x = fwdsubst (T, b);
%! assert (norm (x - T \ b, 1), 0, 1e-13 * norm (x, 1));
%! assert (norm (T * x - b, 1) / norm (b, 1), 0, 1e-14);

%!test
%! assert (size (fwdsubst (eye (3), zeros (3, 0))), [3 0]);
%! assert (size (fwdsubst (zeros (0), zeros (0, 4))), [0 4]);
%! assert (size (fwdsubst ([], [])), [0 0]);
%! x = fwdsubst ([2 0; 1 4] + 5i, [2; 5] - 3i);
%! assert (isreal (x));
%! assert (x, [1; 1]);
%! assert (all (! isfinite (fwdsubst (zeros (2), [1; 1]))));

%!test
%! ## The solve runs in the 64-bit OpenBLAS that the module opens, not in the
%! ## BLAS that Octave itself loaded. OpenBLAS multiplies by the reciprocal of
%! ## the diagonal, so 3 \ 5 comes out as 5 * (1/3), one unit in the last
%! ## place below the quotient 5 / 3 that a dividing BLAS gives.
%! assert (fwdsubst (3, 5), 5 * (1 / 3));
%! assert (fwdsubst (3, 5) != 5 / 3);
%! maps = fileread ("/proc/self/maps");
%! assert (! isempty (strfind (maps, "libopenblas64")));
%! if (strcmp (version ("-blas"), "unknown or reference BLAS"))
%!   assert (3 \ 5, 5 / 3);
%! endif

%!error <Usage: x = fwdsubst\(T,b\)> fwdsubst ()
%!error <Usage: x = fwdsubst\(T,b\)> fwdsubst (1)
%!error <Usage: x = fwdsubst\(T,b\)> fwdsubst (1, 2, 3)
%!error <Usage: x = fwdsubst\(T,b\)> [x, y] = fwdsubst (1, 2)
%!error <Usage: x = fwdsubst\(T,b\)> [x, y] = fwdsubst (ones (2, 3))
%!error <matrix must be square> fwdsubst (ones (2, 3), [1; 2])
%!error <matrix must be square> fwdsubst (sparse (ones (2, 3)), [1; 2])
%!error <Sorry, can't handle sparse matrices yet.> fwdsubst (speye (2), [1; 2])
%!error <Sorry, can't handle sparse matrices yet.> fwdsubst (eye (2), sparse ([1; 2]))
%!error <Sorry, can't handle sparse matrices yet.> fwdsubst (ones (2, 1, 2), sparse ([1; 2]))
%!error <Arguments must be matrices.> fwdsubst (ones (2, 1, 2), [1; 2])
%!error <Arguments must be matrices.> fwdsubst (eye (2), ones (2, 1, 2))
%!error <T and b must be double matrices.> fwdsubst (single (eye (2)), [1; 2])
%!error <T and b must be double matrices.> fwdsubst (eye (2), int32 ([1; 2]))
%!error <T and b must be double matrices.> fwdsubst (true, 1)
%!error <T and b must be double matrices.> fwdsubst (1, "a")
%!error <b must have as many rows as T.> fwdsubst (eye (2), 1)
%!error <b must have as many rows as T.> fwdsubst (eye (2), [1 2])
%!error <b must have as many rows as T.> fwdsubst (eye (2), ones (3, 1))
