## opcharge inside Octave: charges to the global flopcount, the conversion of
## the count, counters that are missing or of another kind, and the messages.

%!test
%! global flopcount
%! flopcount = 10;
%! opcharge (5);
%! assert (flopcount, 15);
%! opcharge (2.9);
%! assert (flopcount, 17);
%! opcharge (0);
%! assert (flopcount, 17);
%! flopcount = [10 20];
%! opcharge (5);
%! assert (flopcount, [15 20]);
%! flopcount = [1+2i; 3];
%! opcharge (4);
%! assert (flopcount, [5+2i; 3]);
%! clear -global flopcount

%!test
%! ## The count's truncation toward zero, taken modulo 2^32.
%! global flopcount
%! counts = {-1, 4294967295.9, 2^32, 2^32 + 3, 2^40 + 12, -2.5, NaN, Inf, -Inf, 2^63, -2^63, ...
%!           single(2.9), int8(-1), int16(-2), uint32(4294967295), int64(2^32 + 3), ...
%!           intmax("uint64"), intmin("int64"), true, "a", 7 + 100i};
%! charges = [4294967295, 4294967295, 0, 3, 12, 4294967294, 0, 0, 0, 0, 0, ...
%!            2, 4294967295, 4294967294, 4294967295, 3, 0, 0, 1, 97, 7];
%! for k = 1:numel (counts)
%!   flopcount = 10;
%!   opcharge (counts{k});
%!   assert (flopcount == 10 + charges(k), "count %d charged %.17g", k, flopcount - 10);
%! endfor
%! clear -global flopcount

%!test
%! ## The charge changes the counter alone, not the values it shares its data with.
%! global flopcount
%! a = 10;
%! flopcount = a;
%! opcharge (5);
%! assert ([a flopcount], [10 15]);
%! for k = 1:3
%!   flopcount = 100;
%!   opcharge (1);
%!   assert (flopcount, 101);
%! endfor
%! clear -global flopcount

%!test
%! ## Counters of many elements keep all of them through the store: the first
%! ## grows, the others stay, and so do the values they share data with, also
%! ## once new arrays have taken the memory that the call used.
%! global flopcount
%! for c = {[10 20], [10; 20; 30], reshape(1:24, 2, 3, 4), 1:5, -(1:40000), complex([10 20], [1 2])}
%!   kept = c{1};
%!   flopcount = kept;
%!   for k = 1:3
%!     opcharge (5);
%!     fresh = repmat (-1, size (kept));
%!   endfor
%!   expected = kept;
%!   expected(1) += 15;
%!   assert (flopcount, expected);
%!   assert (kept, c{1});
%! endfor
%! clear -global flopcount

%!test
%! ## Inside a function that declares the global, as code that counts would.
%! global flopcount
%! flopcount = 0;
%! charge = @() opcharge (6);
%! charge ();
%! charge ();
%! assert (flopcount, 12);
%! clear -global flopcount

%!test
%! ## Without a global flopcount nothing happens, and none is made.
%! clear -global flopcount
%! opcharge (5);
%! assert (! any (strcmp (who ("global"), "flopcount")));
%! flopcount = 3;  # a local variable is not the counter
%! opcharge (5);
%! assert (flopcount, 3);

%!test
%! ## An empty counter, and one that is not a dense double array, stay as they are.
%! global flopcount
%! for c = {[], zeros(1, 0), single(10), int32(10), sparse(10), true, "x", {10}}
%!   flopcount = c{1};
%!   opcharge (5);
%!   assert (flopcount, c{1});
%!   assert (class (flopcount), class (c{1}));
%! endfor
%! clear -global flopcount

%!error <Usage: opcharge\(count\)> opcharge ()
%!error <Usage: opcharge\(count\)> opcharge (1, 2)
%!error <Usage: opcharge\(count\)> opcharge ([1 2], 3)
%!error <flop count is not scalar> opcharge ([1 2])
%!error <flop count is not scalar> opcharge ([])
%!error <flop count is not scalar> opcharge (zeros (1, 0))
%!error <flop count is not scalar> opcharge ("ab")
%!error <flop count must be numeric> opcharge ({1})
%!error <flop count must be numeric> opcharge (struct ("a", 1))

%!test
%! ## A refused call charges nothing.
%! global flopcount
%! flopcount = 10;
%! try
%!   opcharge ([1 2]);
%! catch
%! end_try_catch
%! assert (flopcount, 10);
%! clear -global flopcount
