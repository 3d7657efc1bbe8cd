## valuetally beside accumarray, refillsparse beside rebuilding with sparse,
## and pairstore writing one column of two history matrices in place.
x = [1 2 2 5 3 2];
printf ("x = %s\n", mat2str (x));
printf ("valuetally(x)             = %s\naccumarray(x', 1)'        = %s\n", ...
        mat2str (valuetally (x)), mat2str (accumarray (x', 1)'));
printf ("valuetally(int8(x), 7)    = %s\n", mat2str (valuetally (int8 (x), 7)));
try
  valuetally (x, 3);
catch err
  printf ("valuetally(x, 3)          -> error: %s\n", err.message);
end_try_catch

s = sparse ([1 3 2 1], [1 1 2 3], [4 5 6 7], 3, 3);
v = [10 20 30 40];
[i, j] = find (s);
printf ("\ns = sparse([1 3 2 1], [1 1 2 3], [4 5 6 7], 3, 3), v = %s\n", mat2str (v));
printf ("full(refillsparse(s, v))  = %s\n", mat2str (full (refillsparse (s, v))));
printf ("full(sparse(i, j, v, 3, 3)) = %s\n", mat2str (full (sparse (i, j, v, 3, 3))));
printf ("refillsparse(s, [0 1 0 1]) keeps the pattern: nnz = %d\n", nnz (refillsparse (s, [0 1 0 1])));

P = zeros (3, 4);
Q = ones (3, 4);
P_copy = P;
printf ("\nP = zeros(3, 4); Q = ones(3, 4); P_copy = P;  aliascheck(P, P_copy) = %d\n", aliascheck (P, P_copy));
pairstore ([1; 2; 3], [7; 8; 9], P, Q, 0, int32 (2));
printf ("after pairstore([1;2;3], [7;8;9], P, Q, 0, int32(2)):\n");
printf ("  P      = %s\n  Q      = %s\n  P_copy = %s (shares P's storage)\n", mat2str (P), mat2str (Q), mat2str (P_copy));
printf ("  the same with Octave's own assignment: P(:, 2) = [1; 2; 3] (copies P first when shared)\n");

%!test
%! out = evalc ('numerictoolbox_demo ("arrayutil")');
%! assert (! isempty (strfind (out, "valuetally(x)             = [1 3 1 0 1]")));
%! assert (! isempty (strfind (out, "full(refillsparse(s, v))  = [10 0 40;0 30 0;20 0 0]")));
%! assert (! isempty (strfind (out, "(shares P's storage)")));
