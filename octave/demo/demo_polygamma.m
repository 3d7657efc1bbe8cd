## trigamma and tetragamma beside Octave's psi (1, x) and psi (2, x).
x = [0.5 1 2.5 10 1e5];
printf ("%10s %22s %22s %22s %22s\n", "x", "trigamma (x)", "psi (1, x)", "tetragamma (x)", "psi (2, x)");
printf ("%10g %22.15g %22.15g %22.15g %22.15g\n", [x; trigamma(x); psi(1, x); tetragamma(x); psi(2, x)]);
printf ("trigamma (1) - pi^2/6 = %g, tetragamma (1) + 2 zeta(3) = %g\n", ...
        trigamma (1) - pi ^ 2 / 6, tetragamma (1) + 2 * 1.2020569031595943);
printf ("negative arguments, which psi (k, x) refuses, by reflection:\n");
printf ("  trigamma (-0.25)   = %.15g, 16 + pi^2 - 8 G        = %.15g\n", trigamma (-0.25), ...
        16 + pi ^ 2 - 8 * 0.915965594177219);
printf ("  tetragamma (-0.25) = %.15g, 128 + 2 pi^3 - 56 zeta(3) = %.15g\n", tetragamma (-0.25), ...
        128 + 2 * pi ^ 3 - 56 * 1.2020569031595943);
printf ("poles and non-finite values [0 -2 -Inf NaN Inf]:\n");
printf ("  trigamma:   %s\n  tetragamma: %s\n", mat2str (trigamma ([0 -2 -Inf NaN Inf])), ...
        mat2str (tetragamma ([0 -2 -Inf NaN Inf])));
y = 100 * rand (1, 1e6);
tic; a = trigamma (y); t1 = toc;
tic; b = psi (1, y); t2 = toc;
tic; c = tetragamma (y); t3 = toc;
tic; d = psi (2, y); t4 = toc;
printf ("1e6 values in (0, 100): trigamma %.1f ms, psi (1, x) %.1f ms; tetragamma %.1f ms, psi (2, x) %.1f ms\n", ...
        1e3 * [t1 t2 t3 t4]);
printf ("  largest relative difference: %.1e and %.1e\n", max (abs (a ./ b - 1)), max (abs (c ./ d - 1)));

%!test
%! out = evalc ('numerictoolbox_demo ("polygamma")');
%! assert (! isempty (strfind (out, "trigamma:   [Inf Inf NaN NaN 0]")));
%! assert (! isempty (strfind (out, "tetragamma: [-Inf -Inf NaN NaN 0]")));
