## logfact inside Octave: values, shapes, classes, sparse inputs and messages.

%!assert (logfact (5), log (24), 1e-12)
%!assert (logfact ([0 -1 NaN Inf]), [Inf NaN NaN Inf])
%!assert (logfact ([1 2 3; 4 5 6]), gammaln ([1 2 3; 4 5 6]), 1e-10)

## Below about 2.3e-307 (where the series' quotient overflows) log-gamma is
## still finite, about -log x, down to the smallest subnormal.
%!test
%! x = [4.9e-324, 1e-320, 1e-310, realmin / 2, realmin, 1e-308, 2e-307];
%! assert (all (isfinite (logfact (x))));
%! assert (logfact (x), gammaln (x), -1e-12);
%! assert (logfact (x, 1), logfact (x));
%! assert (logfact (4.9e-324), 744.4400719213812, 1e-9);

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

## Bit for bit against a step-by-step evaluation of the series, over a million
## arguments drawn from the whole double range (every exponent, both signs,
## subnormals and the special values).
%!function y = series_by_steps (x)
%!  y = x;
%!  y(x < 0) = NaN;
%!  y(x == 0) = Inf;
%!  k = isfinite (x) & x > 0;
%!  z = x(k);
%!  t = z + 1;   s = 76.18009172947146 ./ t + 1.000000000190015;
%!  t = t + 1;   s = -86.50532032941678 ./ t + s;
%!  t = t + 1;   s = 24.01409824083091 ./ t + s;
%!  t = t + 1;   s = -1.231739572450155 ./ t + s;
%!  t = t + 1;   s = 0.001208650973866179 ./ t + s;
%!  t = t + 1;   s = -5.395239384953e-06 ./ t + s;
%!  u = 5.5 + z;  h = 0.5 + z;
%!  v = (log (u) .* h + 0.9189385332046728) - u;
%!  q = s ./ z;
%!  log_q = log (q);
%!  apart = isinf (q);  # tiny z: the quotient overflows, so log s - log z
%!  log_q(apart) = log (s(apart)) - log (z(apart));
%!  y(k) = log_q + v;
%!endfunction
%!function b = bits (x)
%!  b = typecast (x(:), "uint64");
%!endfunction

%!test
%! rand ("seed", 17);
%! words = uint32 (floor (rand (2, 1e6) * 2^32));
%! x = typecast (words(:), "double");
%! x = [x; 0; -0; Inf; -Inf; NaN; realmin; realmax; 4.9e-324; -1; -0.5; 1e308];
%! got = logfact (x);
%! want = series_by_steps (x);
%! nan_in = isnan (x);
%! assert (isequal (bits (got(! nan_in)), bits (want(! nan_in))));
%! ## a NaN argument comes back as it went in; every other NaN is the default one
%! assert (isequal (bits (got(nan_in)), bits (x(nan_in))));
%! assert (all (bits (got(x < 0)) == uint64 (0x7FF8000000000000)));

%!test
%! rand ("seed", 5);
%! x = [rand(1, 2e4) * 50, exp(rand (1, 2e4) * 700)];
%! for d = [-1 0 0.5 1 2 3.5 10]
%!   want = repmat (((d - 1) * d * 0.25) * 1.1447298858494, size (x));
%!   for j = 0:ceil (d) - 1
%!     want = want + series_by_steps (j * (-0.5) + x);
%!   endfor
%!   assert (isequal (bits (logfact (x, d)), bits (want)));
%! endfor

%!test
%! ## an element's sum ends once it is NaN, or +Inf with no NaN term to come
%! x = logfact ([ones(1, 1000) Inf 1e307], 2147483647);
%! assert (all (isnan (x(1:1000))));
%! assert (x(1001:1002), [Inf Inf]);
