## xtilecopy, the host-level side of tilecopy: counts whose tiling Octave's
## index type cannot count are refused with Octave's own message and
## identifier (Octave:bad-alloc) before
## repmat sees them (repmat would wrap them into a wrong size); every other
## call is repmat's.

%!error <out of memory or dimension too large for Octave's index type> tilecopy ({[]}, 2^31, 1e15, uint8 (255))

## Counts of mixed classes (each taken in double, without saturation), a
## product beyond the index type, one count that tiles both dimensions, one
## dimension beyond sizemax.
%!test
%! msg = "out of memory or dimension too large for Octave's index type";
%! too_large = {{{[]}, 2^31, 1e15, uint8(255)}, {"ab", [2^40 2^40]}, {sparse(1), 2^32, 2^32}, ...
%!              {true, 2^62, 2, 2}, {struct("a", 1), 2^64}, {{1, 2}, int64([2^62 4])}, {"a", 1, 2^63}};
%! for k = 1:numel (too_large)
%!   args = too_large{k};
%!   err = "";
%!   id = "";
%!   try
%!     tilecopy (args{:});
%!   catch e
%!     err = e.message;
%!     id = e.identifier;
%!   end_try_catch
%!   assert (strcmp (err, msg), "case %d: %s", k, err);
%!   assert (strcmp (id, "Octave:bad-alloc"), "case %d: identifier \"%s\"", k, id);
%! endfor

## Counts that fit, that tile nothing (no element, a negative count), or that
## are not numbers at all are repmat's.
%!test
%! fits = {{{1, "a"}, 2, 3}, {"ab", [2 3 2]}, {sparse([1 0 2]), 3}, {true(2, 0), 3, 1}, ...
%!         {{[]}, uint8(255), -4}, {struct("a", {1, 2}), 1, 2}};
%! for k = 1:numel (fits)
%!   args = fits{k};
%!   expected = repmat (args{:});
%!   assert (isequal (xtilecopy (args{:}), expected), "case %d", k);
%!   assert (isequal (tilecopy (args{:}), expected), "case %d", k);
%! endfor

%!error xtilecopy ({1}, {2})
