## tilecopy inside Octave: against repmat on random shapes, classes and
## counts; the fallback classes; zero counts; messages; hostile sizes.

%!function A = random_array (cls, dims, cplx)
%!  x = randi ([-50 50], [dims 1 1]);
%!  if (cplx)
%!    x = complex (x, randi ([-50 50], [dims 1 1]));
%!  endif
%!  switch (cls)
%!    case "logical"
%!      A = x > 0;
%!    case "char"
%!      A = char (real (x) + 80);
%!    case "cell"
%!      A = num2cell (x);
%!    case "struct"
%!      A = struct ("v", num2cell (x));
%!    case "sparse"
%!      A = sparse (x .* (rand (size (x)) > 0.5));
%!    otherwise
%!      A = cast (x, cls);
%!  endswitch
%!endfunction

%!test
%! rand ("seed", 1); randn ("seed", 1);
%! classes = {"double", "single", "int8", "uint8", "int16", "uint16", ...
%!            "int32", "uint32", "int64", "uint64"};
%! for trial = 1:300
%!   cls = classes{randi(numel (classes))};
%!   nd = randi ([2 4]);
%!   dims = randi ([0 4], 1, nd);
%!   dims(dims == 0 & rand (1, nd) < 0.7) = 1;
%!   A = random_array (cls, dims, rand () < 0.4 && any (strcmp (cls, {"double", "single"})));
%!   r = randi ([0 4], 1, randi ([1 5]));
%!   r(r == 0 & rand (size (r)) < 0.8) = 1;
%!   args = num2cell (r);
%!   B = tilecopy (A, args{:});
%!   assert (B, repmat (A, args{:}));
%!   assert (class (B), class (A));
%!   assert (iscomplex (B), iscomplex (repmat (A, args{:})));
%!   assert (tilecopy (A, r), repmat (A, r));
%!   assert (tilecopy (A, r(1)), repmat (A, r(1)));
%! endfor

%!test
%! ## Column counts past the linear block size, and large tilings.
%! A = rand (300, 2) + 1i * rand (300, 2);
%! assert (tilecopy (A, 5, 3), repmat (A, 5, 3));
%! c = int16 ((1:4)');
%! assert (tilecopy (c, [1 20000]), repmat (c, [1 20000]));
%! assert (tilecopy (c, [3000 1 2]), repmat (c, [3000 1 2]));
%! x = single (rand (3, 1, 2));
%! assert (tilecopy (x, 1, 1, 1, 5), repmat (x, 1, 1, 1, 5));

%!test
%! ## Results large enough to be made as Octave values, every class, and
%! ## complex ones (written interleaved) of every size.
%! rand ("seed", 4);
%! classes = {"double", "single", "int8", "uint8", "int16", "uint16", ...
%!            "int32", "uint32", "int64", "uint64"};
%! for c = classes
%!   A = cast (randi ([-100 100], 40, 30, 2), c{1});
%!   assert (tilecopy (A, 9, 7), repmat (A, 9, 7));
%!   assert (tilecopy (A, [1 40 1 3]), repmat (A, [1 40 1 3]));
%! endfor
%! for c = {"double", "single"}
%!   Z = cast (complex (randn (60, 50), randn (60, 50)), c{1});
%!   for r = {{1, 1}, {8, 9}, {[2 1 3]}, {0, 2}}
%!     assert (tilecopy (Z, r{1}{:}), repmat (Z, r{1}{:}));
%!   endfor
%!   z = cast (3 - 4i, c{1});
%!   assert (tilecopy (z, 1), z);
%!   assert (tilecopy (z, 200, 300), repmat (z, 200, 300));
%!   ## imaginary parts zero in places, or everywhere (complex (x, 0)):
%!   ## the result is complex exactly when repmat's is
%!   for A = {cast([1 2i; 3 4], c{1}), complex(cast(magic (3), c{1}), 0), complex(cast(ones (200), c{1}), 0)}
%!     B = tilecopy (A{1}, 2, 3);
%!     assert (B, repmat (A{1}, 2, 3));
%!     assert (iscomplex (B), iscomplex (repmat (A{1}, 2, 3)));
%!   endfor
%! endfor

%!test
%! ## Inputs handed to xtilecopy, which answers with repmat.
%! rand ("seed", 2);
%! for cls = {"logical", "char", "cell", "struct", "sparse"}
%!   for trial = 1:20
%!     A = random_array (cls{1}, randi ([0 3], 1, 2), false);
%!     most = 3 - strcmp (cls{1}, "sparse");  # sparse arrays have two dimensions
%!     r = randi ([0 3], 1, randi (most));
%!     args = num2cell (r);
%!     assert (tilecopy (A, args{:}), repmat (A, args{:}));
%!     assert (tilecopy (A, r), repmat (A, r));
%!     assert (tilecopy (A, r(1)), repmat (A, r(1)));
%!   endfor
%! endfor
%! assert (tilecopy (sparse ([1 0; 0 2i]), 2, 3), repmat (sparse ([1 0; 0 2i]), 2, 3));
%! assert (issparse (tilecopy (sparse (eye (2)), 2)));

%!test
%! ## Count forms and conversions.
%! A = [1 2 3; 4 5 6];
%! assert (size (tilecopy ([1 2; 3 4], 3)), [6 6]);
%! assert (tilecopy (A, [2; 3]), repmat (A, 2, 2));
%! assert (tilecopy (A, [2 3]), tilecopy (A, 2, 3));
%! assert (tilecopy (A, [2; 3], 1), repmat (A, 2, 3));
%! assert (tilecopy (A, [2 4; 3 5]), repmat (A, 2, 3));
%! assert (tilecopy (A, []), A);
%! assert (tilecopy (A, zeros (1, 0)), A);
%! assert (size (tilecopy (A, [1 1 4])), [2 3 4]);
%! assert (tilecopy (A, 2.9, 1), repmat (A, 2, 1));
%! assert (tilecopy (A, int8 (3), uint32 (2)), repmat (A, 3, 2));
%! assert (tilecopy (A, single (2.5), uint8 (1), int16 (2)), repmat (A, 2, 1, 2));
%! assert (tilecopy (A, 2 + 5i, 1), repmat (A, 2, 1));
%! assert (tilecopy (A, -0.5, 1), zeros (0, 3));
%! assert (int64 (tilecopy (int64 ([1 -2]), 2)), int64 ([1 -2 1 -2; 1 -2 1 -2]));

%!test
%! ## Zero counts and zero dimensions: empty results of the right shape.
%! A = magic (3);
%! assert (size (tilecopy (A, 2, 0)), [6 0]);
%! assert (size (tilecopy (A, NaN)), [0 0]);
%! assert (size (tilecopy (A, 2, 3, 0)), [6 9 0]);
%! assert (size (tilecopy (single (A) + 1i, 0, 2)), [0 6]);
%! assert (class (tilecopy (int8 (A), 0, 2)), "int8");
%! assert (size (tilecopy (zeros (0, 3), 2, 2)), [0 6]);
%! assert (size (tilecopy (zeros (2, 0, 3), [2 2 2])), [4 0 6]);
%! assert (size (tilecopy (zeros (1, 0), 2^62, 2)), [2^62 0]);

%!test
%! ## With no output requested the result is still returned.
%! tilecopy ([1 2], 2);
%! assert (ans, [1 2 1 2; 1 2 1 2]);

%!error <Usage: tilecopy\(A, \[M N \.\.\.\]\)> tilecopy ()
%!error <Usage: tilecopy\(A, \[M N \.\.\.\]\)> tilecopy (1)
%!error <Usage: tilecopy\(A, \[M N \.\.\.\]\)> tilecopy ("abc")
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, int64 (2))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, uint64 ([2 3]))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, true)
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, "a")
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, int64 ([]))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, "")
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, 2, logical ([]))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, {2})
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, struct ("a", 2))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, zeros (0, 3, "uint64"))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, @sin)
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, 2, containers.Map ())
%!error <Sparse size argument\(s\) to tilecopy are not supported\.> tilecopy (1, sparse ([2 3]))
%!error <Sparse size argument\(s\) to tilecopy are not supported\.> tilecopy (1, sparse ([0 3]))
%!error <Sparse size argument\(s\) to tilecopy are not supported\.> tilecopy (1, 2, sparse (2))
%!error <Size argument to tilecopy has columns but no rows\.> tilecopy (1, zeros (0, 3))
%!error <Size argument to tilecopy has columns but no rows\.> tilecopy (1, zeros (0, 2, 2, "int8"))
## Refused before any table of counts is made: 2^40 columns would ask for 8 TiB.
%!error <Size argument to tilecopy has columns but no rows\.> tilecopy (1, zeros (0, 2^40))
%!error <Size argument to tilecopy has columns but no rows\.> tilecopy (1, zeros (0, 2^30, 2^30, "int8"))
%!error <Unknown type in size argument\(s\) to tilecopy\.> tilecopy (1, zeros (0, 2^40, "int64"))

## Sizes that do not fit, or that cannot be allocated, are refused cleanly.
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (magic (2), -1)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, -1)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, -Inf)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (ones (2^20, 1), 2^40, 2^40)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, 2^63)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (int8 (1), 2^32, 2^32)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, 2^31, 2^30)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, 0, -1)
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, int8 (-1))
%!error <Out of memory: the result of 8796093022208 bytes cannot be allocated\.> tilecopy (1, 2^20, 2^20)
%!error <Out of memory: the result of 274877906944 bytes cannot be allocated\.> tilecopy (1 + 1i, 2^18, 2^16)
%!error <Out of memory: the result of 70368744177664 bytes cannot be allocated\.> tilecopy (uint8 (1), [2^22 2^22 4])
%!error <Requested array exceeds the maximum possible variable size\.> tilecopy (1, 0, 2^62, 2^62)

%!test
%! ## A refused call leaves Octave working.
%! try
%!   tilecopy (1, 2^20, 2^20);
%! catch
%! end_try_catch
%! assert (tilecopy (7, 2), 7 * ones (2));

%!test
%! ## Very many singleton dimensions.
%! A = reshape (int8 ([1 2]), [ones(1, 100000) 2]);
%! assert (tilecopy (A, 1), A);
%! assert (tilecopy (A, 2, 1, 3), repmat (A, 2, 1, 3));
