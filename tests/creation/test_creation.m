## The shared result creators inside Octave, through creatorprobe (a
## test-only module): values, class, complexity and shape of what they make
## for every numeric class, large results handed back as Octave values and
## small ones as ordinary arrays, cleared creators cleared, and nothing left
## behind when a call stops after its result exists.

%!function B = expected (X, dims)
%!  n = prod (dims);
%!  k = reshape (mod (0:n-1, 100) + 1, [dims 1 1]);
%!  if (iscomplex (X))
%!    B = cast (complex (k, -k), class (X));
%!  else
%!    B = cast (k, class (X));
%!  endif
%!endfunction

%!function stopped (kind, X, dims)
%!  try
%!    creatorprobe (kind, X, dims, true);
%!  catch err
%!    assert (err.message, "creatorprobe: stopped after creating the result");
%!    return;
%!  end_try_catch
%!  error ("creatorprobe (\"%s\") returned instead of stopping", kind);
%!endfunction

%!shared classes, large, small
%! classes = {"double", "single", "int8", "uint8", "int16", "uint16", ...
%!            "int32", "uint32", "int64", "uint64"};
%! large = [300 200 2];   # 120000 elements: made as an Octave value
%! small = [3 4];

## Every class, real: written values come back, large ones as Octave values.
%!test
%! for c = classes
%!   X = ones (1, 1, c{1});
%!   for dims = {large, small, [1 1], [0 5]}
%!     for kind = {"uncleared", "like"}
%!       [B, wraps] = creatorprobe (kind{1}, X, dims{1}, false);
%!       assert (B, expected (X, dims{1}));
%!       assert (class (B), c{1});
%!       assert (wraps, double (prod (dims{1}) >= 2^15), [kind{1} " " c{1}]);
%!     endfor
%!   endfor
%! endfor

## Complex, laid out as an argument's storage: an argument with an imaginary
## part is written interleaved, into an Octave value whatever the size; one
## whose imaginary parts are all zero in separate parts, as Octave narrows an
## ordinary result.
%!test
%! for c = {"double", "single"}
%!   Z = cast (1 + 2i, c{1});
%!   for dims = {large, small, [1 1], [1 1 3]}
%!     [B, wraps] = creatorprobe ("like", Z, dims{1}, false);
%!     assert (B, expected (Z, dims{1}));
%!     assert (iscomplex (B) && isa (B, c{1}));
%!     assert (wraps, 1);
%!     [B, wraps] = creatorprobe ("uncleared", Z, dims{1}, false);
%!     assert (B, expected (Z, dims{1}));
%!     assert (wraps, 0);
%!   endfor
%!   [B, wraps] = creatorprobe ("like", Z, [0 3], false);
%!   assert (size (B), [0 3]);
%!   Z0 = complex (ones (2, 2, c{1}), 0);
%!   [B, wraps] = creatorprobe ("like", Z0, small, false);
%!   assert (B, expected (Z, small));
%!   assert (wraps, 0);
%! endfor

## A value whose code lies in the module that made it is never handed out:
## it would outlive that code once the module is unloaded. The probe offers
## one to the check, which turns it down, and the result is an ordinary array.
%!test
%! for dims = {large, small}
%!   [B, wraps] = creatorprobe ("own", 1, dims{1}, false);
%!   assert (wraps, 0);
%!   assert (B, expected (1, dims{1}));
%! endfor
%! clear creatorprobe
%! assert (B, expected (1, small));

## Cleared creation is cleared for every class, in memory that held other
## values just before (a size that the allocator reuses).
%!test
%! for c = classes
%!   X = ones (1, 1, c{1});
%!   for dims = {[200 200], small}
%!     for k = 1:3
%!       creatorprobe ("uncleared", X, dims{1}, false);
%!       [B, wraps] = creatorprobe ("cleared", X, dims{1}, false);
%!       assert (B, zeros (dims{1}, c{1}));
%!       assert (wraps, double (prod (dims{1}) >= 2^15));
%!     endfor
%!   endfor
%! endfor
%! for c = {"double", "single"}
%!   Bz = creatorprobe ("cleared", complex (ones (1, c{1}), 1), [200 200], false);
%!   assert (isequal (Bz, zeros (200, c{1})));
%! endfor

## Sparse results, real and complex, small and large. With sparse_auto_mutate
## on, Octave makes a full array of a sparse one that would be larger, and
## such a result takes the ordinary creation: only its values are checked.
%!test
%! mutating = exist ("sparse_auto_mutate") == 5 && sparse_auto_mutate ();
%! rand ("seed", 3);
%! for nz = [0 5 40000]
%!   for cplx = [false true]
%!     v = rand (nz, 1) + 0.5;
%!     if (cplx)
%!       v = complex (v, rand (nz, 1) + 0.5);
%!     endif
%!     m = 500; n = max (ceil (nz / m), 1) + 3;
%!     [S, wraps] = creatorprobe ("sparse", v, [m n], false);
%!     assert (size (S), [m n]);
%!     k = (0:nz-1)';
%!     assert (full (S), full (sparse (mod (k, m) + 1, floor (k / m) + 1, v, m, n)));
%!     assert (iscomplex (S), cplx && nz > 0);
%!     if (! mutating)
%!       assert (issparse (S));
%!       assert (wraps, double (nz >= 2^15 || (cplx && nz > 0)));
%!     endif
%!   endfor
%! endfor
%! S = creatorprobe ("sparse", complex ([1; 2], 0), [4 4], false);
%! assert (isreal (S) && issparse (S));
%! S = creatorprobe ("sparse", [], [3 40000], false);
%! assert (size (S), [3 40000]);
%! assert (nnz (S), 0);

## Nothing stays behind, when a call returns and when it stops after its
## result exists, for every kind of result (a large one left behind would be
## some 10^5 bytes a call: fewer calls, a looser limit).
%!test
%! z = complex (1, 2);
%! v = rand (40000, 1);
%! cases = {"large real",          200, 1000, @() creatorprobe ("uncleared", 1, large, false);
%!          "large int8",          200, 1000, @() creatorprobe ("like", int8 (1), large, false);
%!          "large cleared",       200, 1000, @() creatorprobe ("cleared", uint16 (1), large, false);
%!          "complex interleaved", 200, 1000, @() creatorprobe ("like", z, large, false);
%!          "small interleaved",   2000, 8, @() creatorprobe ("like", single (z), small, false);
%!          "large sparse",        200, 1000, @() creatorprobe ("sparse", v, [500 100], false);
%!          "complex sparse",      200, 1000, @() creatorprobe ("sparse", complex (v, 1), [500 100], false);
%!          "stopped: large real", 200, 1000, @() stopped ("uncleared", 1, large);
%!          "stopped: large int64", 200, 1000, @() stopped ("like", int64 (1), large);
%!          "stopped: cleared",    200, 1000, @() stopped ("cleared", single (1), large);
%!          "stopped: interleaved", 200, 1000, @() stopped ("like", z, large);
%!          "stopped: small interleaved", 2000, 8, @() stopped ("like", z, small);
%!          "stopped: small",      2000, 8, @() stopped ("uncleared", 1, small);
%!          "stopped: sparse",     200, 1000, @() stopped ("sparse", v, [500 100]);
%!          "stopped: complex sparse", 200, 1000, @() stopped ("sparse", complex (v, 1), [500 100])};
%! leaks = calls_leaving_memory (cases);
%! assert (isempty (leaks), leaks);
