## fwdsubst inside Octave: solutions against Octave's own solve, the lower
## triangle alone, shapes, the messages, and the BLAS it reaches.

%!assert (fwdsubst ([2 0; 1 4], [2; 5]), [1; 1])
%!assert (fwdsubst ([2 9; 1 4], [2; 5]), [1; 1])
%!assert (fwdsubst ([2 NaN; 1 4], [2 4; 5 10]), [1 2; 1 2])

%!test trisolve_checks (@fwdsubst, "lower", 8)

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
%!error <Usage: x = fwdsubst\(T,b\)> [x, y] = fwdsubst (1, 2)
%!error <matrix must be square> fwdsubst (ones (2, 3), [1; 2])
%!error <Sorry, can't handle sparse matrices yet.> fwdsubst (speye (2), [1; 2])
%!error <Arguments must be matrices.> fwdsubst (ones (2, 1, 2), [1; 2])
