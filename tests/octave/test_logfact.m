## logfact inside Octave: values, shapes, classes, sparse inputs and messages.

%!assert (logfact (5), log (24), 1e-12)
%!assert (logfact ([0 -1 NaN Inf]), [Inf NaN NaN Inf])
%!assert (logfact ([1 2 3; 4 5 6]), gammaln ([1 2 3; 4 5 6]), 1e-10)

%!test
%! x = logspace (-300, 300, 2001);
%! assert (logfact (x), gammaln (x), -1e-9);

%!test
%! x = logfact (zeros (2, 0, 3));
%! assert (size (x), [2 0 3]);
%! assert (class (x), "double");
%! assert (size (logfact (zeros (0, 3), 2)), [0 3]);

%!error <d is not scalar.> logfact (zeros (0, 3), [1 2])
%!error <Usage: x = logfact\(n\) or logfact\(n,d\)> logfact ()
%!error <Usage: x = logfact\(n\) or logfact\(n,d\)> logfact (1, 2, 3)
%!error <Usage: x = logfact\(n\) or logfact\(n,d\)> [a, b] = logfact (1)
%!error <Cannot handle sparse n.> logfact (sparse ([1 0; 0 2]))
%!error <Cannot handle sparse n.> logfact (sparse (2, 2))
%!error <n must be a numeric array.> logfact ("abc")
%!error <n must be a numeric array.> logfact ({1})
%!error <d must be at most 2147483647.> logfact (3, Inf)
%!error <d must be at most 2147483647.> logfact (3, 2^31)

%!test
%! n = [0.5 1 2.5 7 100];
%! assert (logfact (n, 1), logfact (n));
%! z = logfact (n, 0);
%! assert (all (z == 0 & 1 ./ z < 0));
%! assert (logfact (n, 2.5), 0.25 * 1.5 * 2.5 * 1.1447298858494 ...
%!         + logfact (n) + logfact (n - 0.5) + logfact (n - 1), -1e-14);

%!test
%! s = sparse ([1 2; 3 4]);
%! x = logfact (s);
%! assert (issparse (x));
%! assert (full (x), logfact ([1 2; 3 4]));
%! assert (issparse (logfact (sparse (0, 3))));

%!test
%! assert (logfact ([1+2i 3-1i]), logfact ([1 3]));
%! assert (logfact (int8 ([1 2 3])), logfact ([1 2 3]));
%! assert (logfact (uint64 (10)), logfact (10));
%! assert (logfact (single (2.5)), logfact (2.5));
%! assert (class (logfact (single (2.5))), "double");
%! assert (logfact (4, int32 (2)), logfact (4, 2));
