## xtilecopy, the host-level side of tilecopy: it reads the counts as the
## module does, so that whatever tiles an array, the module or xtilecopy, one
## input gives one answer. Each case is checked against the module's own
## tiling of the same counts, that of a numeric array of the same values.
## In Octave the module tiles logical and char results of 2^15 elements or
## more with whole counts; 'abc' tiled 100-by-100 (30000 elements) goes to
## xtilecopy, tiled 105-by-105 (33075) stays in the module.

%!test
%! counts = {{int8(100), int8(100)}, {int8(105), int8(105)}, {uint8(200), uint8(200)}, ...
%!           {2.9, 2}, {NaN, 3}, {-0.5, 2}, {single(2.5), 2}, {[2 3]}, {[2; 3]}, {[2 3; 4 5]}, ...
%!           {[]}, {[1 1 4]}, {int16(2), uint16(3)}, {complex(2, 5), 1}, {int32(2), [1 2], uint32(2)}, ...
%!           {uint8(255), int8(1)}, {single(1e5), 0}, {zeros(1, 0), 2}};
%! X = [1 0 2; 3 4 0];
%! for k = 1:numel (counts)
%!   c = counts{k};
%!   tiled = tilecopy (X, c{:});
%!   assert (isequal (tilecopy (char ("a" + X), c{:}), char ("a" + tiled)), "char, case %d", k);
%!   assert (isequal (tilecopy ("abc", c{:}), char (tilecopy (double ("abc"), c{:}))), "'abc', case %d", k);
%!   assert (isequal (tilecopy (X > 0, c{:}), tiled > 0), "logical, case %d", k);
%!   assert (isequal (tilecopy (num2cell (X), c{:}), num2cell (tiled)), "cell, case %d", k);
%!   assert (isequal (xtilecopy (X, c{:}), tiled), "numeric through xtilecopy, case %d", k);
%!   if (ndims (tiled) == 2)
%!     assert (isequal (full (tilecopy (sparse (X), c{:})), tiled), "sparse, case %d", k);
%!   endif
%! endfor
%! ## the example of the fault: both sides of the size threshold
%! assert (size (tilecopy ("abc", int8 (100), int8 (100))), [100 300]);
%! assert (size (tilecopy ("abc", uint8 (200), uint8 (200))), [200 600]);

## An A without extent along a dimension stays without it whatever the
## count there, also a count that wraps to 2^64 - 1.
%!test
%! for c = {{2^60, 1}, {-1, 2}, {int8(-1), 3}}
%!   assert (isequal (tilecopy (cell (0, 2), c{1}{:}), num2cell (tilecopy (zeros (0, 2), c{1}{:}))));
%! endfor

## Refusals with the module's messages, in the module's order: the class of
## every size argument before anything is read, then sparse, then a single
## argument with columns but no rows; counts that wrap to 2^63 and more.
%!test
%! refused = {{int64(2)}, {true}, {"a"}, {2, uint64(1)}, {sparse(2)}, {2, sparse(1)}, {zeros(0, 3)}, ...
%!            {sparse(2), int64(1)}, {-1}, {single(-1), 2}, {int8(-1), 1}, {-Inf, 1}, {2^62, 4}};
%! for k = 1:numel (refused)
%!   c = refused{k};
%!   expected = "";
%!   try
%!     tilecopy (double ("abc"), c{:});
%!   catch e
%!     expected = e.message;
%!   end_try_catch
%!   assert (! isempty (expected), "case %d: the module refuses", k);
%!   for A = {"abc", {1, 2}, true}
%!     got = "";
%!     try
%!       tilecopy (A{1}, c{:});
%!     catch e
%!       got = e.message;
%!     end_try_catch
%!     assert (strcmp (got, expected), "case %d: %s against %s", k, got, expected);
%!   endfor
%! endfor

## Called directly, xtilecopy asks for counts as the module does; the largest
## results it makes are below 2^53 elements, counted exactly.
%!error <tilecopy: Usage: tilecopy\(A, \[M N ...\]\)> xtilecopy ({1})
%!error <tilecopy: Requested array exceeds the maximum possible variable size.> tilecopy ({1}, 2^31, 2^22)
%!error <tilecopy: Requested array exceeds the maximum possible variable size.> tilecopy ("ab", 2^53, 1)
%!assert (size (tilecopy (cell (0, 1), 2^31, 2^21)), [0 2^21])
