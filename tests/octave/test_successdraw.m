## successdraw inside Octave: shapes and classes, the count test, messages,
## draws repeated from a seed, and the distribution of the draws.

%!test
%! r = successdraw (rand (3, 4), int8 (10));
%! assert (size (r), [3 4]);
%! assert (class (r), "int8");
%! assert (all (r(:) >= 0 & r(:) <= 10));
%! r = successdraw (0.5, uint16 ([10 20; 30 40]));
%! assert (size (r), [2 2]);
%! assert (class (r), "uint16");
%! assert (all (r(:) <= [10; 30; 20; 40]));

%!test
%! ## every numeric class of n: the result keeps it, and with p = 1 each draw is its count
%! for c = {"double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"}
%!   n = cast ([0 3; 7 100], c{1});
%!   r = successdraw (0.5 * ones (2, 2), n);
%!   assert (class (r), c{1});
%!   assert (size (r), [2 2]);
%!   assert (all (r(:) >= 0 & r(:) <= n(:)));
%!   assert (successdraw (1, n), n);
%!   assert (successdraw ([1 1; 1 1], n), n);
%!   assert (successdraw (0, n), zeros (2, 2, c{1}));
%! endfor

%!test
%! ## integer counts pass unchecked: a negative one comes back unchanged
%! assert (successdraw (0.5, int8 (-5)), int8 (-5));
%! assert (successdraw (1, uint32 (4e9)), uint32 (4e9));
%! assert (successdraw (1, intmax ("uint64")), intmax ("uint64"));
%! assert (successdraw (1, intmin ("int64")), intmin ("int64"));
%! assert (successdraw (1, intmax ("int32")), intmax ("int32"));

%!test
%! ## uint32 counts of 2^31 and more are drawn, not handed back
%! n = uint32 ([3e9 2^31 4294967295]);
%! for p = [0.5 0.3]
%!   r = double (successdraw (p, n));
%!   assert (abs (r - p * double (n)) < 8 * sqrt (p * (1 - p) * double (n)));
%! endfor

%!test
%! ## the count test accepts exactly the whole numbers from 0 to 2^64 - 1
%! assert (successdraw (1, 2^63), 2^63);
%! assert (successdraw (1, 2^64 - 2048), 2^64 - 2048);
%! assert (successdraw (1, -0), 0);
%! assert (successdraw (1, single (2^63)), single (2^63));
%! assert (successdraw (1, 2^53 + 2), 2^53 + 2);

%!error <n is not integer or out of 64-bit range> successdraw (0.5, 2.5)
%!error <n is not integer or out of 64-bit range> successdraw (0.5, -1)
%!error <n is not integer or out of 64-bit range> successdraw (0.5, NaN)
%!error <n is not integer or out of 64-bit range> successdraw (0.5, Inf)
%!error <n is not integer or out of 64-bit range> successdraw (0.5, 2^64)
%!error <n is not integer or out of 64-bit range> successdraw (0.5, single (1.5))
%!error <n is not integer or out of 64-bit range> successdraw (0.5, single (2^64))
%!error <n is not integer or out of 64-bit range> successdraw ([0.5 0.5], [3 2.5])
%!error <n is not integer or out of 64-bit range> successdraw ([], 2.5)
%!error <n is not integer or out of 64-bit range> successdraw (zeros (0, 3), NaN)

%!test
%! ## the draws made before a refused element stay made
%! s = drawstate ([11 0 0]);
%! try
%!   successdraw ([0.5 0.5], [3 2.5]);
%! end_try_catch
%! after = drawstate ();
%! assert (! isequal (after, s));
%! drawstate (s);
%! successdraw (0.5, 3);
%! assert (drawstate (), after);

%!test
%! ## broadcasting
%! assert (size (successdraw (rand (2, 3, 2), 5 * ones (2, 3, 2))), [2 3 2]);
%! assert (size (successdraw (rand (2, 3), 5 * ones (2, 3, 1, 1))), [2 3]);
%! assert (size (successdraw (rand (1, 1, 1), 5 * ones (4, 5))), [4 5]);
%! assert (size (successdraw (rand (2, 3, 4), uint8 (9))), [2 3 4]);
%! assert (size (successdraw (0.2, int16 (ones (1, 7)))), [1 7]);
%! assert (size (successdraw (zeros (0, 3), 4)), [0 3]);
%! r = successdraw (0.5, zeros (0, 3, "single"));
%! assert (size (r), [0 3]);
%! assert (class (r), "single");
%! assert (size (successdraw (zeros (0, 3), zeros (3, 0, "int8"))), [3 0]);

%!test
%! ## element k pairs n_k with p_k
%! p = [0 1 0 1; 1 0 1 0];
%! n = [5 6 7 8; 9 10 11 12];
%! assert (successdraw (p, n), p .* n);
%! assert (successdraw (reshape (p, 2, 2, 2), reshape (n, 2, 2, 2)), reshape (p .* n, 2, 2, 2));

%!error <P and N have mismatched array dimensions> successdraw (rand (3, 1), ones (1, 3))
%!error <P and N have mismatched array dimensions> successdraw (rand (2, 3), ones (2, 3, 2))
%!error <P and N have mismatched array dimensions> successdraw (rand (2, 3, 2), ones (2, 3))
%!error <P and N have mismatched array dimensions> successdraw ([], [3 4])
%!error <P and N have mismatched array dimensions> successdraw (zeros (0, 2), ones (2, 2))
%!error <P and N have mismatched array dimensions> successdraw ([0.5 0.5], zeros (1, 0))
%!error <Second argument is not a supported type> successdraw (0.5, true)
%!error <Second argument is not a supported type> successdraw (0.5, "abc")
%!error <Second argument is not a supported type> successdraw (0.5, logical ([]))
%!error <Second argument is not a supported type> successdraw (0.5, "")
%!error <Second argument is not a supported type> successdraw (0.5, {3})
%!error <Second argument is not a supported type> successdraw (0.5, struct ("a", 1))
%!error <Second argument is not a supported type> successdraw ([0.5 0.5], [true false])
%!error <Cannot handle sparse matrices.  Sorry.> successdraw (sparse ([0.5 0.5]), [3 4])
%!error <Cannot handle sparse matrices.  Sorry.> successdraw (0.5, sparse ([3 4]))
%!error <Cannot handle sparse matrices.  Sorry.> successdraw (sparse (0.5), 2.5)
%!error <First argument is not a supported type> successdraw ("ab", [3 4])
%!error <First argument is not a supported type> successdraw ({0.5}, 3)
%!error <Usage: r = successdraw\(p, n\)> successdraw ()
%!error <Usage: r = successdraw\(p, n\)> successdraw (0.5)
%!error <Usage: r = successdraw\(p, n\)> successdraw (0.5, 3, 4)

%!test
%! ## p of other classes is read in its own width
%! s = drawstate ([3 1 4]);
%! a = successdraw (single ([0.25 0.5 0.75]), 40);
%! drawstate (s);
%! b = successdraw ([0.25 0.5 0.75], 40);
%! assert (a, b);
%! assert (successdraw (int8 ([1 0 1]), [5 6 7]), [5 0 7]);
%! assert (successdraw (uint64 (1), uint8 ([200 3])), uint8 ([200 3]));
%! drawstate (s);
%! c = successdraw ([0.25 0.5 0.75] + 2i, 40);
%! assert (c, b);

%!test
%! ## a seed round trip through doubles repeats the draws
%! drawstate ([5 0 0]);
%! successdraw (rand (1, 50), 1000);
%! p = rand (3, 40);
%! s = drawstate ();
%! a = successdraw (p, uint32 (77));
%! b = successdraw (0.3, 1e12 * ones (1, 20));
%! drawstate (s);
%! assert (successdraw (p, uint32 (77)), a);
%! assert (successdraw (0.3, 1e12 * ones (1, 20)), b);

%!test
%! ## means and variances, seeded, with bounds far beyond chance
%! drawstate ([2026 0 0]);
%! cases = [50 0.3; 7 0.05; 1000 0.5; 400 0.9; 1e9 0.25; 2^62 1e-15];
%! for k = 1:rows (cases)
%!   n = cases(k, 1);  p = cases(k, 2);
%!   x = double (successdraw (p * ones (1, 40000), n));
%!   m = n * p;  v = n * p * (1 - p);
%!   assert (abs (mean (x) - m) < 10 * sqrt (v / 40000) + 1e-12, sprintf ("mean, n %g p %g", n, p));
%!   assert (abs (var (x) / v - 1) < 0.1, sprintf ("variance, n %g p %g", n, p));
%!   assert (all (x >= 0 & x <= n));
%! endfor

%!test
%! ## goodness of fit of n = 12, p = 0.35 against the exact probabilities
%! drawstate ([77 0 0]);
%! x = successdraw (0.35 * ones (1, 1e5), int32 (12));
%! k = 0:12;
%! f = arrayfun (@(j) nchoosek (12, j), k) .* 0.35 .^ k .* 0.65 .^ (12 - k);
%! observed = accumarray (double (x(:)) + 1, 1, [13 1])';
%! expected = 1e5 * f;
%! keep = expected > 5;
%! chi2 = sum ((observed(keep) - expected(keep)) .^ 2 ./ expected(keep));
%! assert (chi2 < 60);
