## valuetally inside Octave: tallies against accumarray for every numeric
## class, the width with and without n, odd values, and the messages.

%!assert (valuetally ([1 2 2 5]), [1 2 0 0 1])
%!assert (valuetally ([1 2 2 5], 7), [1 2 0 0 1 0 0])
%!assert (valuetally ([2.9 1.2]), [1 1])
%!assert (valuetally (int8 ([3 1])), [1 0 1])
%!assert (valuetally (uint64 (2)), [0 1])
%!assert (valuetally ([1+2i 3 3-1i]), [1 0 2])
%!assert (valuetally ([4 1; 1 4]), [2 0 0 2])
%!assert (valuetally ([2 1 2], 2.5), [1 2])

%!test
%! x = randi (40, 300, 7);
%! expected = accumarray (x(:), 1)';
%! for c = {"double", "single", "int8", "uint8", "int16", "uint16", ...
%!          "int32", "uint32", "int64", "uint64"}
%!   xc = cast (x, c{1});
%!   assert (valuetally (xc), expected);
%!   assert (valuetally (xc, 45), accumarray (x(:), 1, [45 1])');
%!   assert (class (valuetally (xc)), "double");
%! endfor

%!test
%! x = floor (rand (1, 1e5) * 1000) + 1;
%! assert (valuetally (x), accumarray (x', 1)');
%! assert (valuetally (x + 0.75), accumarray (x', 1)');

%!test
%! ## wide rows, whose counts of 256 and more are reached early, late or spread
%! x = floor (rand (1, 4e5) * 5000) + 1;
%! x(1:300) = 7;
%! x(end-599:end) = 4999;
%! x(2:97:end) = 777;
%! for xc = {x, int32(x), single(x)}
%!   assert (valuetally (xc{1}), accumarray (x', 1)');
%!   assert (valuetally (xc{1}, 6000), accumarray (x', 1, [6000 1])');
%! endfor

%!test
%! ## empty x
%! assert (valuetally (zeros (1, 0), 4), [0 0 0 0]);
%! assert (size (valuetally (zeros (1, 0), 0)), [1 0]);
%! assert (size (valuetally (zeros (1, 0))), [1 0]);
%! assert (size (valuetally (int16 (zeros (3, 0)))), [1 0]);
%! assert (size (valuetally ([], NaN)), [1 0]);

%!test
%! ## n of another class is read in its own width
%! assert (valuetally ([1 3], int8 (4)), [1 0 1 0]);
%! assert (valuetally (1, uint16 (2)), [1 0]);
%! assert (valuetally (1, single (2.9)), [1 0]);
%! assert (valuetally (2, int64 (3)), [0 1 0]);
%! assert (valuetally (1, true), 1);
%! assert (valuetally (1, sparse (2)), [1 0]);
%! assert (size (valuetally ([], sparse (1, 1))), [1 0]);
%! assert (valuetally (1, 2 + 5i), [1 0]);

%!test
%! ## with no output asked, the row still goes to ans
%! valuetally ([2 2]);
%! assert (ans, [0 2]);

%!error <value out of bounds> valuetally ([1 2 2 5], 3)
%!error <value out of bounds> valuetally ([0 1])
%!error <value out of bounds> valuetally ([0.5 1])
%!error <value out of bounds> valuetally ([3 -1])
%!error <value out of bounds> valuetally ([NaN 2])
%!error <value out of bounds> valuetally ([1 Inf], 3)
%!error <value out of bounds> valuetally (1, NaN)
%!error <value out of bounds> valuetally (int32 ([1 -1]), 5)
%!error <value out of bounds> valuetally (uint8 ([2 0]))
%!error <value out of bounds> valuetally (single (3), 2)

%!test
%! ## widths of 2^63 or more end the call in the host, with its own error
%! for x = {int8([3 -1]), [-1 3], -Inf, uint64(18446744073709551615), uint64(2)^61 + 1}
%!   failed = false;
%!   try
%!     valuetally (x{1});
%!   catch err
%!     failed = true;
%!     assert (isempty (strfind (err.message, "value out of bounds")));
%!   end_try_catch
%!   assert (failed);
%! endfor
%! for n = {-1, 2^62, 2^61, 2^60, int8(-1), uint64(2)^63 + 8}
%!   failed = false;
%!   try
%!     valuetally (1, n{1});
%!   catch
%!     failed = true;
%!   end_try_catch
%!   assert (failed);
%! endfor

%!error <Usage: h = valuetally\(x, n\)> valuetally ()
%!error <Usage: h = valuetally\(x, n\)> valuetally (1, 2, 3)
%!error <Cannot handle sparse matrices\.  Sorry\.> valuetally (sparse ([1 0 2]))
%!error <Cannot handle sparse matrices\.  Sorry\.> valuetally (sparse ([1 0 2]), 3)
%!error <Cannot handle sparse matrices\.  Sorry\.> valuetally (sparse ([1 0 2]), [3 4])
%!error <n is not scalar\.> valuetally ([1 2], [3 4])
%!error <n is not scalar\.> valuetally ([1 2], [])
%!error <n is not scalar\.> valuetally ({1}, [3 4])
%!error <First argument is not a supported type> valuetally (true)
%!error <First argument is not a supported type> valuetally ("a")
%!error <First argument is not a supported type> valuetally ({1})
%!error <First argument is not a supported type> valuetally (true, 3)
%!error <n is not a supported type> valuetally (1, {2})
%!error <First argument is not a supported type> valuetally (@sin)
%!error <First argument is not a supported type> valuetally (containers.Map ())
%!error <First argument is not a supported type> valuetally (@sin, 2)
%!error <n is not a supported type> valuetally (1, @sin)
%!error <n is not a supported type> valuetally (1, containers.Map ())

## Long arrays of every class against accumarray, with and without n, narrow
## and wide rows, random and sorted; then one value out of 1..n at the first,
## a middle or the last element.
%!test
%! rand ("seed", 3);
%! classes = {"double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"};
%! for c = classes
%!   for top = [3 100 5000]
%!     if (any (strcmp (c{1}, {"int8", "uint8"})) && top > 100)
%!       continue;
%!     endif
%!     v = floor (rand (1, 3001) * top) + 1;
%!     v(1000) = top;
%!     for x = {cast(v, c{1}), cast(sort (v), c{1})}
%!       expected = accumarray (double (x{1}(:)), 1)';
%!       assert (valuetally (x{1}), expected);
%!       assert (valuetally (x{1}, top + 2), [expected 0 0]);
%!       for at = [1 1500 3001]
%!         y = x{1};
%!         y(at) = 0;
%!         fail ("valuetally (y)", "value out of bounds");
%!         y(at) = top + 1;
%!         fail ("valuetally (y, top)", "value out of bounds");
%!       endfor
%!     endfor
%!   endfor
%! endfor

## A row of more than 2^19 bins, grown from byte counters, against accumarray;
## a row wider than x refuses an element out of bounds before it is made.
%!test
%! rand ("seed", 6);
%! x = floor (rand (1, 2e6) * 600000) + 1;
%! assert (valuetally (x), accumarray (x(:), 1)');
%!error <value out of bounds> valuetally (uint64 (2)^31 + 1, 4e8)
%!error <value out of bounds> valuetally (int64 (-2^32) + 1, 4e8)
%!error <value out of bounds> valuetally ([ones(1, 99) int16(-1)], 70000)
