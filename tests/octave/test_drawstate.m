## drawstate inside Octave: reading, setting and resetting the seed shared by
## every sampling command, the rules for seed parts, and its messages.

%!test
%! s = drawstate ();
%! assert (size (s), [3 1]);
%! assert (class (s), "double");
%! assert (drawstate (), s);

%!test
%! assert (drawstate ([1.9 -2.7 3]), [1; -2; 3]);
%! assert (drawstate (), [1; -2; 3]);
%! assert (drawstate ([1.9; -2.7; 3]), [1; -2; 3]);
%! assert (drawstate (reshape ([4.5 -5.5 6], 1, 1, 3)), [4; -5; 6]);
%! assert (drawstate (int8 ([1 2 3])), [1; 2; 3]);
%! assert (drawstate (single ([7.9 8 9])), [7; 8; 9]);
%! assert (drawstate ([4 5 6] + 2i), [4; 5; 6]);
%! drawstate ([1 2 3]);
%! assert (size (drawstate ()), [3 1]);

%!test
%! ## NaN gives 0 and values beyond 64 bits give the nearest end
%! assert (drawstate ([NaN Inf -Inf]), [0; 2^63; -2^63]);
%! assert (drawstate ([1e300 -1e300 -0.5]), [2^63; -2^63; 0]);
%! assert (drawstate (uint64 ([18446744073709551615 0 1])), [2^63; 0; 1]);
%! assert (drawstate ([2^53 -2^53 0]), [2^53; -2^53; 0]);

%!test
%! ## 0, -0 and an integer 0 reset the seed to the default
%! d = drawstate (0);
%! drawstate ([5 5 5]);
%! assert (drawstate (-0), d);
%! drawstate ([5 5 5]);
%! assert (drawstate (int8 (0)), d);
%! drawstate ([5 5 5]);
%! drawstate (0);
%! assert (drawstate (), d);

%!test
%! ## a refused call leaves the seed unchanged
%! drawstate ([3 1 4]);
%! for bad = {1, NaN, [], [1 2], [1 2 3 4], "abc", true, {1 2 3}, int8(1)}
%!   try
%!     drawstate (bad{1});
%!     error ("accepted");
%!   catch err
%!     assert (! isempty (strfind (err.message, "seed must be 0 or a vector of 3 numbers.")));
%!   end_try_catch
%!   assert (drawstate (), [3; 1; 4]);
%! endfor

%!error <seed must be 0 or a vector of 3 numbers.> drawstate (1)
%!error <seed must be 0 or a vector of 3 numbers.> drawstate (NaN)
%!error <seed must be 0 or a vector of 3 numbers.> drawstate ([])
%!error <seed must be 0 or a vector of 3 numbers.> drawstate ([1 2])
%!error <seed must be 0 or a vector of 3 numbers.> drawstate ([1 2 3 4])
%!error <Cannot handle sparse matrices.  Sorry.> drawstate (sparse ([1 2 3]))
%!error <Usage: seed = drawstate; \(or\) drawstate\(new_seed\);> drawstate (1, 2)
%!error <Usage: seed = drawstate; \(or\) drawstate\(new_seed\);> [a, b] = drawstate ()
%!error <Usage: seed = drawstate; \(or\) drawstate\(new_seed\);> [a, b] = drawstate ([1 2 3])

%!test
%! ## one state for every sampling module: draws of one move the seed that
%! ## drawstate reads, and a seed given back repeats the draws of all three
%! s = drawstate ([21 0 0]);
%! successdraw (0.5 * ones (1, 10), 100);
%! t = drawstate ();
%! assert (! isequal (s, t));
%! shapedraw (ones (1, 10));
%! u = drawstate ();
%! assert (! isequal (t, u));
%! urncounts ([0.5; 0.5] * ones (1, 10), 10);
%! assert (! isequal (u, drawstate ()));
%! p = rand (2, 3);
%! q = rand (3, 20);
%! q = q ./ sum (q);
%! drawstate (u);
%! a = {successdraw(p, int64 (500)), shapedraw(p), urncounts(q, 99)};
%! drawstate (u);
%! b = {successdraw(p, int64 (500)), shapedraw(p), urncounts(q, 99)};
%! assert (a, b);

%!test
%! ## a part beyond 2^53 comes back as the nearest double
%! s = drawstate (int64 ([9007199254740993 0 0]));
%! assert (s(1), 2^53);

%!test
%! ## known answers: a seed draws in Octave what it draws through every host
%! drawstate ([3 1 5]);
%! assert (successdraw ([0.2 0.25 0.3 0.35 0.4 0.6 0.95 0.05], 100), [25 27 28 37 29 56 96 1]);
%! assert (drawstate (), [3; 1; 24]);
%! drawstate ([3 2 0]);
%! assert (successdraw (0.4, uint32 ([12 100000 2147483647 3000000000 4294967295])),
%!         uint32 ([7 39838 859007903 1199975526 1717993797]));
%! drawstate ([11 0 0]);
%! h = urncounts (0.1 * ones (10, 1), 100);
%! assert (h', [9 6 7 10 14 10 12 13 9 10]);
%! drawstate ([5 5 5]);
%! assert (drawstate (0), [0; 0; 0]);
%! x = shapedraw ([0.5 2.5]);
%! assert (num2hex (x), ["3fed9be51088aeca"; "4001a425389a03eb"]);

%!test
%! ## the seed lives as long as Octave: clearing the sampling modules, every
%! ## function or everything unloads them, and the library keeps its state,
%! ## also after draws alone
%! drawstate ([1 2 3]);
%! clear drawstate
%! assert (drawstate (), [1; 2; 3]);
%! drawstate ([4 5 6]);
%! clear functions
%! assert (drawstate (), [4; 5; 6]);
%! drawstate ([7 8 9]);
%! clear all
%! assert (drawstate (), [7; 8; 9]);
%! drawstate ([10 11 12]);
%! shapedraw (ones (1, 5));
%! s = drawstate ();
%! clear mex
%! assert (drawstate (), s);
%! assert (s(3) > 12);
%! clear -all
%! y = shapedraw (ones (1, 5));
%! drawstate ([10 11 12]);
%! x = shapedraw (ones (1, 10));
%! assert (x(6:10), y);
