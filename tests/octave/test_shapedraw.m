## shapedraw inside Octave: shapes and classes, messages, special shapes,
## draws repeated from a seed, and the distribution of the draws.

%!test
%! x = shapedraw (ones (2, 3));
%! assert (size (x), [2 3]);
%! assert (class (x), "double");
%! assert (isreal (x));
%! assert (all (x(:) > 0));
%! x = shapedraw (zeros (2, 0, 3));
%! assert (size (x), [2 0 3]);
%! assert (class (x), "double");
%! assert (size (shapedraw ([])), [0 0]);
%! assert (size (shapedraw (ones (2, 3, 4))), [2 3 4]);
%! assert (class (shapedraw (int8 ([1 2 3]))), "double");
%! assert (size (shapedraw (single (ones (4, 1)))), [4 1]);

%!test
%! assert (shapedraw (0), 0);
%! assert (shapedraw (Inf), Inf);
%! assert (isnan (shapedraw ([-1 NaN -Inf])));
%! assert (shapedraw (int8 (0)), 0);

%!error <Usage: x = shapedraw\(a\)> shapedraw ()
%!error <Usage: x = shapedraw\(a\)> shapedraw (1, 2)
%!error <Usage: x = shapedraw\(a\)> [a, b] = shapedraw (1)
%!error <Cannot handle sparse matrices.  Sorry.> shapedraw (sparse ([1 2]))
%!error <a must be a numeric array.> shapedraw ("abc")
%!error <a must be a numeric array.> shapedraw ({1})

%!test
%! ## element k is drawn with shape a_k; inputs of other classes in their own width
%! s = drawstate ([8 0 0]);
%! a = shapedraw ([0.5 2 30; 1 4 0.125]);
%! drawstate (s);
%! b = [shapedraw(0.5) shapedraw(1) shapedraw(2) shapedraw(4) shapedraw(30) shapedraw(0.125)];
%! assert (b, a(:)');
%! drawstate (s);
%! assert (shapedraw (single ([0.5 2 30; 1 4 0.125])), a);
%! drawstate (s);
%! c = shapedraw ([1 2 3]);
%! drawstate (s);
%! assert (shapedraw (int16 ([1 2 3])), c);
%! drawstate (s);
%! assert (shapedraw ([1 2 3] + 5i), c);

%!test
%! ## a seed round trip through doubles repeats the draws
%! s = drawstate ();
%! a = shapedraw (linspace (0.1, 20, 500));
%! drawstate (s);
%! assert (shapedraw (linspace (0.1, 20, 500)), a);

%!test
%! ## means and variances, seeded, with bounds far beyond chance
%! drawstate ([31 0 0]);
%! for a = [0.05 0.5 1 2.5 30 1e6]
%!   x = shapedraw (a * ones (1, 1e5));
%!   assert (abs (mean (x) / a - 1) < 10 * sqrt (1 / (a * 1e5)), sprintf ("mean, a %g", a));
%!   assert (abs (var (x) / a - 1) < 0.1 + 10 * sqrt ((2 + 6 / a) / 1e5), sprintf ("variance, a %g", a));
%!   assert (all (x >= 0));
%! endfor

%!test
%! ## goodness of fit of shape 3 in ten bins of equal probability
%! drawstate ([55 0 0]);
%! x = shapedraw (3 * ones (1, 1e5));
%! edges = [0 gammaincinv((1:9) / 10, 3) Inf];
%! counts = histc (x, edges)(1:10);
%! chi2 = sum ((counts - 1e4) .^ 2 / 1e4);
%! assert (chi2 < 60);
