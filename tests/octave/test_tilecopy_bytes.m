## tilecopy of logical and character arrays inside Octave: large results with
## plain counts are tiled by the module (made as Octave values), every other
## call goes to xtilecopy; either way the result is the module's tiling of the
## same counts (that of the array's codes as uint8), in the class of the
## array and with the kind of string that repmat gives the same shape (when
## it holds anything), and a refusal is the module's.

%!test
%! rand ("seed", 4);
%! L = rand (400) > 0.5;
%! C = char (97 + floor (26 * rand (300, 200)));
%! inputs = {L, C, "abc", 'ab''c', "a", true, false, true(3, 4, 2), ["ab"; "cd"], L(:, 1), logical([]), ""};
%! counts = {{5, 5}, {[2 3]}, {300, 200}, {2^8, 2^4}, {[2 3 4]}, {int8(40), uint16(50)}, {single(200)}, ...
%!           {[200; 3]}, {200.5, 200}, {-1, 200}, {0, 5e4}, {1, 1}, {2, 3, 0}, {200, 1, 2}};
%! for i = 1:numel (inputs)
%!   for c = 1:numel (counts)
%!     A = inputs{i};
%!     plain = cellfun (@(x) isnumeric (x) && all (x(:) >= 0), counts{c});
%!     tiles = prod (cellfun (@(x) prod (double (x(:))), counts{c}));
%!     if (numel (counts{c}) == 1 && columns (counts{c}{1}) == 1)
%!       tiles = double (counts{c}{1}(1)) ^ 2;  # one count, a square tiling
%!     endif
%!     if (all (plain) && numel (A) * tiles > 2e7)
%!       continue;  # too large for a test
%!     endif
%!     try
%!       expected = tilecopy (uint8 (A), counts{c}{:});
%!     catch refused
%!       fail ("tilecopy (A, counts{c}{:})", regexptranslate ("escape", refused.message));
%!       continue;
%!     end_try_catch
%!     if (ischar (A))
%!       expected = char (expected);
%!     else
%!       expected = logical (expected);
%!     endif
%!     B = tilecopy (A, counts{c}{:});
%!     assert (B, expected);
%!     assert (class (B), class (A));
%!     try
%!       kind = repmat (A, counts{c}{:});  # the kind of string that repmat gives this shape
%!     catch
%!       kind = [];
%!     end_try_catch
%!     if (isequal (size (kind), size (B)) && ! isempty (B))  # an empty result has no kind to keep
%!       assert (is_dq_string (B), is_dq_string (kind));
%!       assert (is_sq_string (B), is_sq_string (kind));
%!     endif
%!   endfor
%! endfor

## A tiled result is a value of its own: changing it leaves its source alone,
## and the source's storage is not the result's.
%!test
%! A = "abcd" == "abzd";
%! B = tilecopy (A, 200, 100);
%! assert (aliascheck (A, B), 0);
%! B(1) = ! B(1);
%! assert (A, logical ([1 1 0 1]));
%! C = tilecopy ("xy", 300, 300);
%! C(2) = "z";
%! assert (C(1:3), "xzx");
