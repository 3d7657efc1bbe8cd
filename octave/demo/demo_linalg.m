## fwdsubst and backsubst beside Octave's own solve, and opcharge counting the
## operations of the solves in the global flopcount.
global flopcount
flopcount = 0;
L = [2 0 0; 1 4 0; -1 2 5];
U = L';
b = [2 4; 5 10; 6 12];
printf ("L = [2 0 0; 1 4 0; -1 2 5], b = [2 4; 5 10; 6 12]\n");
printf ("fwdsubst(L, b)  = %s\nL \\ b           = %s\n", mat2str (fwdsubst (L, b), 6), mat2str (L \ b, 6));
printf ("backsubst(U, b) = %s\nU \\ b           = %s\n", mat2str (backsubst (U, b), 6), mat2str (U \ b, 6));
printf ("the other triangle is not read: fwdsubst(L + triu(NaN(3), 1), b) = %s\n", ...
        mat2str (fwdsubst (L + triu (NaN (3), 1), b), 6));
opcharge (rows (L)^2 * columns (b));
opcharge (rows (U)^2 * columns (b));

m = 800;
T = tril (rand (m)) + m * eye (m);
B = rand (m, 100);
tic; x = fwdsubst (T, B); t_ours = toc;
tic; y = T \ B; t_host = toc;
opcharge (m^2 * columns (B));
printf ("%d-by-%d lower triangle, %d right-hand sides: max |fwdsubst - \\| = %.2g, %.3f s vs %.3f s\n", ...
        m, m, columns (B), max (abs (x(:) - y(:))), t_ours, t_host);
printf ("flopcount after three charges: %d\n", flopcount);
flopcount = 10;
opcharge (-1);
printf ("opcharge(-1) charges 2^32 - 1: flopcount = 10 + %d\n", flopcount - 10);
clear -global flopcount

%!test
%! out = evalc ('numerictoolbox_demo ("linalg")');
%! assert (! isempty (strfind (out, "fwdsubst(L, b)  = [1 2;1 2;1 2]")));
%! assert (! isempty (strfind (out, "flopcount after three charges: 64000036")));
