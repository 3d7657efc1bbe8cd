## backsubst inside Octave: solutions against Octave's own solve, the upper
## triangle alone, shapes and the messages.

%!assert (backsubst ([2 1; 0 4], [3; 4]), [1; 1])
%!assert (backsubst ([2 1; 9 4], [3; 4]), [1; 1])
%!assert (backsubst ([2 1; NaN 4], [3 6; 4 8]), [1 2; 1 2])
%!assert (backsubst (3, 5), 5 * (1 / 3))

%!test trisolve_checks (@backsubst, "upper", 10)

%!error <Usage: x = backsubst\(T,b\)> backsubst (1)
%!error <Usage: x = backsubst\(T,b\)> backsubst (1, 2, 3)
%!error <b must have as many rows as T.> backsubst (eye (2), [1 2])
%!error <T and b must be double matrices.> backsubst (eye (2), int32 ([1; 2]))
