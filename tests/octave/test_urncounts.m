## urncounts inside Octave: shapes, column sums, the early stop, the count of
## n, messages, draws repeated from a seed, and the distribution of counts.

%!test
%! p = rand (5, 200);
%! p = p ./ sum (p);
%! h = urncounts (p, 37);
%! assert (size (h), [5 200]);
%! assert (class (h), "double");
%! assert (sum (h), 37 * ones (1, 200));
%! assert (all (h(:) >= 0 & h(:) == round (h(:))));

%!test
%! assert (size (urncounts (ones (3, 2, 4) / 3, 5)), [3 8]);
%! assert (sum (urncounts (ones (3, 2, 4) / 3, 5)), 5 * ones (1, 8));
%! assert (urncounts ([1 1 1], 7), [7 7 7]);
%! assert (urncounts ([0.2 0.9], 4), [4 4]);
%! assert (size (urncounts (zeros (0, 3), 4)), [0 3]);
%! assert (size (urncounts (zeros (4, 0), 4)), [4 0]);
%! assert (size (urncounts ([], 4)), [0 0]);

%!test
%! ## the mass used up before the last category: the rest are 0
%! for n = [0 1 10 1e6]
%!   h = urncounts ([0.5; 0.5; 0], n);
%!   assert (h(3), 0);
%!   assert (sum (h), n);
%!   assert (urncounts ([1; 0; 0; 0], n), [n; 0; 0; 0]);
%!   assert (urncounts ([0; 1; 0; 0], n), [0; n; 0; 0]);
%!   assert (urncounts ([0; 0; 0; 1], n), [0; 0; 0; n]);
%! endfor

%!test
%! ## a column that sums to less than 1: the last category takes the rest
%! h = urncounts ([0; 0; 0.5], 9);
%! assert (h, [0; 0; 9]);
%! h = urncounts ([0.1; 0.1; 0.1], 1000);
%! assert (sum (h), 1000);
%! assert (h(3) > 500);

%!test
%! ## n by the count conversion, in its own width
%! assert (sum (urncounts ([0.3; 0.7], 10.7)), 10);
%! assert (urncounts ([0.3; 0.7], NaN), [0; 0]);
%! assert (sum (urncounts ([0.3; 0.7], int8 (12))), 12);
%! assert (sum (urncounts ([0.3; 0.7], single (5.9))), 5);
%! assert (urncounts (1, uint64 (2^53) + 1), 2^53);
%! assert (urncounts (1, int8 (-1)), 2^64);
%! assert (sum (urncounts (single ([0.25; 0.75]), 40)), 40);
%! assert (urncounts (uint8 ([0; 1; 0]), 6), [0; 6; 0]);

%!error <Usage: h = urncounts\(p, n\)> urncounts ()
%!error <Usage: h = urncounts\(p, n\)> urncounts ([0.5; 0.5])
%!error <Usage: h = urncounts\(p, n\)> urncounts ([0.5; 0.5], 3, 4)
%!error <n is not scalar> urncounts ([0.5; 0.5], [])
%!error <n is not scalar> urncounts ([0.5; 0.5], [1 2])
%!error <n is not scalar> urncounts (sparse ([0.5; 0.5]), [1 2])
%!error <Cannot handle sparse matrices.  Sorry.> urncounts (sparse ([0.5; 0.5]), 3)
%!error <n must be a numeric array.> urncounts ([0.5; 0.5], "a")
%!error <p must be a numeric array.> urncounts ("ab", 3)

%!test
%! ## a seed round trip through doubles repeats the draws
%! p = rand (4, 30);
%! p = p ./ sum (p);
%! s = drawstate ();
%! a = urncounts (p, 1000);
%! drawstate (s);
%! assert (urncounts (p, 1000), a);

%!test
%! ## means, variances and a covariance of the counts, seeded, with wide bounds
%! drawstate ([4 0 0]);
%! p = [0.2; 0.3; 0.5];
%! n = 100;
%! h = urncounts (repmat (p, 1, 40000), n);
%! m = mean (h, 2);
%! v = var (h, 0, 2);
%! assert (all (abs (m - n * p) < 10 * sqrt (n * p .* (1 - p) / 40000)));
%! assert (all (abs (v ./ (n * p .* (1 - p)) - 1) < 0.1));
%! c = mean ((h(1, :) - m(1)) .* (h(2, :) - m(2)));
%! assert (abs (c / (-n * p(1) * p(2)) - 1) < 0.15);

%!test
%! ## large counts stay whole and sum exactly
%! drawstate ([9 0 0]);
%! h = urncounts ([0.1; 0.2; 0.3; 0.4] * ones (1, 100), 1e15);
%! assert (sum (h), 1e15 * ones (1, 100));
%! assert (all (abs (mean (h, 2) ./ (1e15 * [0.1; 0.2; 0.3; 0.4]) - 1) < 1e-6));
