## pairstore inside Octave: one column of P and of Q written in place, seen by
## every variable sharing their storage, and every bad argument refused before
## anything is written.

%!test
%! P = reshape (1:15, 3, 5);
%! Q = reshape (101:115, 3, 5);
%! P0 = P;
%! Q0 = Q;
%! pairstore ([1; 2; 3], [4; 5; 6], P, Q, 0, int32 (2));
%! P0(:, 2) = [1; 2; 3];
%! Q0(:, 2) = [4; 5; 6];
%! assert (P, P0);
%! assert (Q, Q0);

%!test
%! ## Octave shares storage between copies until one is written: the copies
%! ## see the write as well
%! P = zeros (3, 5);
%! Q = ones (3, 5);
%! copy_of_P = P;
%! copy_of_Q = Q;
%! assert (aliascheck (P, copy_of_P), 1);
%! pairstore ([1; 2; 3], [4; 5; 6], P, Q, 0, int32 (5));
%! assert (copy_of_P(:, 5), [1; 2; 3]);
%! assert (copy_of_Q(:, 5), [4; 5; 6]);
%! assert (P(:, 1:4), zeros (3, 4));
%! assert (Q(:, 1:4), ones (3, 4));

%!test
%! ## one array as P and Q: for each element Q's is written first, P's last
%! PQ = zeros (2, 3);
%! pairstore ([1; 2], [3; 4], PQ, PQ, 0, int32 (1));
%! assert (PQ, [1 0 0; 2 0 0]);
%! ## two variables sharing one buffer behave alike
%! P = zeros (2, 3);
%! Q = P;
%! pairstore ([1; 2], [3; 4], P, Q, 0, int32 (3));
%! assert (P, [0 0 1; 0 0 2]);
%! assert (Q, P);

%!test
%! ## only the first rows elements of p and q, real parts only; z unused;
%! ## arguments past the sixth ignored
%! P = zeros (2, 2);
%! Q = zeros (2, 2);
%! pairstore ([1:7] + 5i, [-1 -2; -3 -4], P, Q, {}, int32 (2), "ignored");
%! assert (P, [0 1; 0 2]);
%! assert (Q, [0 -1; 0 -3]);
%! pairstore ([5; 6], [7; 8], P, Q, [], int32 (1));
%! assert (P, [5 1; 6 2]);
%! assert (Q, [7 -1; 8 -3]);

%!test
%! ## P with no rows: nothing is written
%! P = zeros (0, 5);
%! pairstore ([], [], P, P, 0, int32 (2));
%! assert (size (P), [0 5]);

%!test
%! ## every refusal leaves P and Q as they were
%! p = [1; 2; 3]; q = [4; 5; 6];
%! P = reshape (1:15, 3, 5); Q = -P;
%! P0 = P; Q0 = Q;
%! bad = {
%!   {p, q, P, Q, 0, 2},                        "lbfgs_end must be int32"
%!   {p, q, P, Q, 0, uint32(2)},                "lbfgs_end must be int32"
%!   {p, q, P, Q, 0, {int32(2)}},               "lbfgs_end must be int32"
%!   {p, q, sparse(P), Q, 0, 2},                "lbfgs_end must be int32"
%!   {p, q, P, Q, 0, int32([])},                "lbfgs_end must hold at least one element."
%!   {p, q, P, Q, 0, zeros(0, 3, "int32")},     "lbfgs_end must hold at least one element."
%!   {p, q, P, Q, 0, [2 3]},                    "lbfgs_end must be int32"
%!   {p, q, sparse(P), Q, 0, int32(2)},         "P must be a dense double matrix."
%!   {p, q, single(P), Q, 0, int32(2)},         "P must be a dense double matrix."
%!   {p, q, {P}, Q, 0, int32(2)},               "P must be a dense double matrix."
%!   {p, q, P, int32(Q), 0, int32(2)},          "Q must be a dense double matrix."
%!   {p, q, P + 1i, Q, 0, int32(2)},            "P and Q must be real."
%!   {p, q, P, Q * 1i, 0, int32(2)},            "P and Q must be real."
%!   {p, q, P, zeros(4, 5), 0, int32(2)},       "Q must have as many rows as P."
%!   {p, q, P, zeros(2, 5), 0, int32(2)},       "Q must have as many rows as P."
%!   {[1; 2], q, P, Q, 0, int32(2)},            "p must be a dense double array with at least size(P,1) elements."
%!   {sparse(p), q, P, Q, 0, int32(2)},         "p must be a dense double array with at least size(P,1) elements."
%!   {single(p), q, P, Q, 0, int32(2)},         "p must be a dense double array with at least size(P,1) elements."
%!   {p, [], P, Q, 0, int32(2)},                "q must be a dense double array with at least size(P,1) elements."
%!   {p, {q}, P, Q, 0, int32(2)},               "q must be a dense double array with at least size(P,1) elements."
%!   {p, q, P, Q, 0, int32(0)},                 "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P, Q, 0, int32(-1)},                "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P, Q, 0, int32(6)},                 "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P, Q, 0, intmax("int32")},          "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P, Q, 0, intmin("int32")},          "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P, Q(:, 1:3), 0, int32(4)},         "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {p, q, P(:, 1:3), Q, 0, int32(4)},         "lbfgs_end must be between 1 and the number of columns of P and Q."
%!   {@sin, q, P, Q, 0, int32(2)},              "p must be a dense double array with at least size(P,1) elements."
%!   {p, q, containers.Map(), Q, 0, int32(2)},  "P must be a dense double matrix."
%!   {p, q, P, @cos, @sin, int32(2)},           "Q must be a dense double matrix."
%!   {p, q, P, Q, 0, @sin},                     "lbfgs_end must be int32"
%!   {p, q, P, Q, 0},                           "Usage: pairstore(p, q, P, Q, z, lbfgs_end)"
%!   {},                                        "Usage: pairstore(p, q, P, Q, z, lbfgs_end)"
%! };
%! for k = 1:rows (bad)
%!   message = "";
%!   try
%!     pairstore (bad{k, 1}{:});
%!   catch err
%!     message = err.message;
%!   end_try_catch
%!   assert (message, ["pairstore: " bad{k, 2}], sprintf ("case %d", k));
%!   assert (P, P0);
%!   assert (Q, Q0);
%! endfor

%!test
%! ## lbfgs_end of more than one element: its first is the column, whatever
%! ## the others hold
%! for lbfgs_end = {int32([2 3]), int32([2; 99]), int32([2 0; -1 7]), int32(cat (3, 2, 5))}
%!   P = zeros (2, 3);
%!   Q = ones (2, 3);
%!   pairstore ([1; 2], [3; 4], P, Q, 0, lbfgs_end{1});
%!   assert (P, [0 1 0; 0 2 0]);
%!   assert (Q, [1 3 1; 1 4 1]);
%! endfor

%!function message = message_of (args)
%!  message = "";
%!  try
%!    pairstore (args{:});
%!  catch err
%!    message = err.message;
%!  end_try_catch
%!endfunction

%!test
%! ## Octave holds some double matrices in forms of their own and hands the
%! ## module a converted copy: a write would be lost, so they are refused, P's
%! ## form before Q's, after every other check, and nothing is written.
%! [~, ~, perm] = lu ([1 2; 3 4]);
%! [~, lazy] = sort ([3 1]);
%! forms = {eye(2), "diagonal matrix"; eye(3, 2), "diagonal matrix"; perm, "permutation matrix"
%!          1:2, "double_range"; lazy, "lazy_index"};
%! for k = 1:rows (forms)
%!   M = forms{k, 1};
%!   held = typeinfo (M);
%!   assert (held, forms{k, 2});
%!   M0 = full (M);
%!   rows_of_M = rows (M);
%!   p = (1:rows_of_M)' + 10;
%!   full_one = zeros (rows_of_M, columns (M));
%!   for as_Q = [false true]
%!     args = {p, p, M, full_one, 0, int32(1)};
%!     name = "P";
%!     if (as_Q)
%!       args([3 4]) = args([4 3]);
%!       name = "Q";
%!     endif
%!     assert (message_of (args), sprintf (["pairstore: %s is held by Octave as a %s, which cannot be " ...
%!                                "written in place; make it a full matrix first (%s = full (%s))."], ...
%!                               name, held, name, name), held);
%!     assert (full_one, zeros (rows_of_M, columns (M)));
%!     assert (full (M), M0);
%!     assert (typeinfo (M), held);
%!   endfor
%!   ## the checks that come first still answer first
%!   assert (message_of ({p, p, M, M, 0, 1}), "pairstore: lbfgs_end must be int32");
%!   assert (message_of ({p, p, M, full_one, 0, int32(9)}), ...
%!           "pairstore: lbfgs_end must be between 1 and the number of columns of P and Q.");
%!   assert (message_of ({p(1:end-1), p, M, full_one, 0, int32(1)}), ...
%!           "pairstore: p must be a dense double array with at least size(P,1) elements.");
%!   ## made full, the same matrix takes the write
%!   M = full (M);
%!   pairstore (p, p, M, full_one, 0, int32(1));
%!   assert (M(:, 1), p);
%! endfor

%!function b = constant_in_a_loop ()
%!  ## P = 0 is the program's own constant: the first write changes it, and
%!  ## every later pass of the loop starts from the written value
%!  b = zeros (1, 3);
%!  for i = 1:3
%!    P = 0;
%!    b(i) = P;
%!    pairstore (7, 8, P, 0, 0, int32 (1));
%!  endfor
%!endfunction

%!test
%! ## Octave shares a constant of the calling code with the variable it is
%! ## assigned to, and pairstore writes into that storage (see help pairstore)
%! assert (constant_in_a_loop (), [0 7 7]);

%!test
%! ## a run of whole columns passed as P shares X's storage: the write lands
%! ## in X (see help pairstore)
%! X = zeros (2, 4);
%! pairstore ([1; 2], [3; 4], X(:, 2:3), zeros (2, 2), 0, int32 (1));
%! assert (X, [0 1 0 0; 0 2 0 0]);
%! ## so does a variable made from one, and the part that is not whole
%! ## columns is a copy, whose write is lost
%! Y = X(:, 3:4);
%! pairstore ([5; 6], [3; 4], Y, zeros (2, 2), 0, int32 (2));
%! assert (Y, [0 5; 0 6]);
%! assert (X, [0 1 0 5; 0 2 0 6]);
%! pairstore (9, 9, X(1, :), zeros (1, 4), 0, int32 (1));
%! assert (X, [0 1 0 5; 0 2 0 6]);

%!error <lbfgs_end must be int32> pairstore (1, 2, 3, 4, 5, 1)
%!error <Usage: pairstore\(p, q, P, Q, z, lbfgs_end\)> pairstore (1, 2, 3)

## What the help promises holds under each setting that changes the form in
## which Octave holds values (see host_setting), each turned the other way in
## turn: a write lands in the variable passed and in every copy sharing it; a
## value held in a form of its own is refused with the form's name, and one
## the setting makes a full matrix takes the write; a run of whole columns
## taken with a range shares its variable's storage exactly while Octave
## holds ranges as ranges, and every other part is a copy. The ranges are
## formed as the test runs (j:k), not written out.
%!function check_promises ()
%!  ## whole variables and their copies
%!  P = zeros (3, 5);
%!  Q = ones (3, 5);
%!  P2 = P;
%!  pairstore ([1; 2; 3], [4; 5; 6], P, Q, 0, int32 (4));
%!  assert (P2(:, 4), [1; 2; 3]);
%!  assert (Q(:, 4), [4; 5; 6]);
%!  ## forms of their own, as this setting makes them
%!  j = 1;
%!  k = 2;
%!  [~, ~, perm] = lu ([1 2; 3 4]);
%!  [~, lazy] = sort ([3 1]);
%!  for M = {eye(2), perm, j:k, lazy}
%!    A = M{1};
%!    held = typeinfo (A);
%!    try
%!      pairstore ((1:rows (A))' + 10, (1:rows (A))' + 10, A, zeros (size (A)), 0, int32 (1));
%!      assert (any (strcmp (held, {"matrix", "scalar"})), held);
%!      assert (A(:, 1), (1:rows (A))' + 10);
%!    catch err
%!      assert (err.message, sprintf (["pairstore: P is held by Octave as a %s, which cannot be written in " ...
%!                                     "place; make it a full matrix first (P = full (P))."], held));
%!    end_try_catch
%!  endfor
%!  ## parts of a variable
%!  ranges = exist ("optimize_range") != 5 || optimize_range ();
%!  j = 2;
%!  X = zeros (2, 4);
%!  pairstore ([1; 2], [3; 4], X(:, j:3), zeros (2, 2), 0, int32 (1));
%!  assert (X(:, 2), ranges * [1; 2]);
%!  X = zeros (2, 4);
%!  Y = X(:, j + 1:end);
%!  pairstore ([5; 6], [3; 4], Y, zeros (2, 2), 0, int32 (2));
%!  assert (Y(:, 2), [5; 6]);
%!  assert (X(:, 4), ranges * [5; 6]);
%!  X = zeros (2, 4);
%!  Y = X(:, [2 3]);
%!  pairstore ([5; 6], [3; 4], Y, zeros (2, 2), 0, int32 (1));
%!  assert (Y(:, 1), [5; 6]);
%!  assert (X, zeros (2, 4));
%!  pairstore (9, 9, X(1, :), zeros (1, 4), 0, int32 (1));
%!  assert (X, zeros (2, 4));
%!endfunction

%!test
%! check_promises ();
%! settings = {"sparse_auto_mutate", true; "optimize_range", false;
%!             "optimize_diagonal_matrix", false; "optimize_permutation_matrix", false};
%! for k = 1:rows (settings)
%!   name = settings{k, 1};
%!   if (! host_setting (name, settings{k, 2}))
%!     printf ("skipped: this Octave has no %s\n", name);
%!     continue;
%!   endif
%!   unwind_protect
%!     check_promises ();
%!   unwind_protect_cleanup
%!     host_setting (name, ! settings{k, 2});
%!   end_unwind_protect
%! endfor
