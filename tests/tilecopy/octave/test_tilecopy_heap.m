## tilecopy inside Octave leaves no memory behind: the allocator's bytes in
## use (heapinuse, a test-only module) do not grow over many calls, whatever
## the result's size, class and complexity, and when a call is refused.

## Octave's first few thousand calls settle its own caches (an error path
## keeps some 30 kB over its first calls); a leak grows with every call.
%!function grown = growth_per_call (f)
%!  for k = 1:1000
%!    f ();
%!  endfor
%!  calls = 4000;
%!  before = heapinuse ();
%!  for k = 1:calls
%!    f ();
%!  endfor
%!  grown = (heapinuse () - before) / calls;
%!endfunction

%!function refused (f)
%!  try
%!    f ();
%!  catch
%!  end_try_catch
%!endfunction

%!test
%! z = complex (rand (3), rand (3));
%! cases = {"small real",            @() tilecopy (1, 2, 3);
%!          "a thousand counts",     @() tilecopy (1, ones (1, 1000));
%!          "trailing counts",       @() tilecopy (int16 ([1 2]), [2 1 3]);
%!          "complex",               @() tilecopy (1 + 2i, 3, 4);
%!          "complex single, 3-d",   @() tilecopy (single (z), [2 1 3]);
%!          "complex, long dims",    @() tilecopy (z, ones (1, 300));
%!          "large real",            @() tilecopy (rand (100), 3, 4);
%!          "large int8",            @() tilecopy (int8 (7), 300, 300);
%!          "large complex",         @() tilecopy (z, 100, 100);
%!          "empty",                 @() tilecopy (zeros (0, 3), 2, 2);
%!          "refused: no rows",      @() refused (@() tilecopy (1, zeros (0, 3)));
%!          "refused: too large",    @() refused (@() tilecopy (1, -1));
%!          "refused: cannot allocate", @() refused (@() tilecopy (1 + 1i, 2^18, 2^16))};
%! leaks = "";
%! for i = 1:rows (cases)
%!   grown = growth_per_call (cases{i, 2});
%!   if (grown >= 8)
%!     leaks = [leaks sprintf("\n  %s: %.1f bytes a call stay behind", cases{i, 1}, grown)];
%!   endif
%! endfor
%! assert (isempty (leaks), leaks);
