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
%!   {p, q, P, Q, 0, int32([])},                "lbfgs_end must be an int32 scalar."
%!   {p, q, P, Q, 0, int32([2 3])},             "lbfgs_end must be an int32 scalar."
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

%!error <lbfgs_end must be int32> pairstore (1, 2, 3, 4, 5, 1)
%!error <Usage: pairstore\(p, q, P, Q, z, lbfgs_end\)> pairstore (1, 2, 3)
