## tilecopy inside Octave leaves no memory behind: the allocator's bytes in
## use (heapinuse, a test-only module) do not grow over many calls, whatever
## the result's size, class and complexity, and when a call is refused. A
## large result left behind would be some 10^5 bytes a call: those cases
## run fewer calls against a looser limit.

%!function refused (f, message)
%!  try
%!    f ();
%!  catch err
%!    assert (isempty (message) || ! isempty (strfind (err.message, message)), err.message);
%!    return;
%!  end_try_catch
%!  error ("%s returned instead of being refused", func2str (f));
%!endfunction

%!test
%! z = complex (rand (3), rand (3));
%! cases = {"small real",            2000, 8, @() tilecopy (1, 2, 3);
%!          "a thousand counts",     2000, 8, @() tilecopy (1, ones (1, 1000));
%!          "trailing counts",       2000, 8, @() tilecopy (int16 ([1 2]), [2 1 3]);
%!          "complex",               2000, 8, @() tilecopy (1 + 2i, 3, 4);
%!          "complex single, 3-d",   2000, 8, @() tilecopy (single (z), [2 1 3]);
%!          "complex, long dims",    2000, 8, @() tilecopy (z, ones (1, 300));
%!          "large real",            200, 1000, @() tilecopy (rand (100), 3, 4);
%!          "large int8",            200, 1000, @() tilecopy (int8 (7), 300, 300);
%!          "large complex",         200, 1000, @() tilecopy (z, 100, 100);
%!          "empty",                 2000, 8, @() tilecopy (zeros (0, 3), 2, 2);
%!          "refused: no rows",      2000, 8, @() refused (@() tilecopy (1, zeros (0, 3)), ...
%!                                                        "Size argument to tilecopy has columns but no rows.");
%!          "refused: too large",    2000, 8, @() refused (@() tilecopy (1, -1), ...
%!                                                        "Requested array exceeds the maximum possible variable size.");
%!          "refused: cannot allocate", 2000, 8, @() refused (@() tilecopy (1 + 1i, 2^24, 2^22), "")};  # message: the host's
%! leaks = calls_leaving_memory (cases);
%! assert (isempty (leaks), leaks);
