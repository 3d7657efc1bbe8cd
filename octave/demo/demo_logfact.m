## logfact beside Octave's gammaln.
n = [0.5 1 2.5 10 100 1e6];
printf ("%10s %22s %22s\n", "n", "logfact(n)", "gammaln(n)");
printf ("%10g %22.15g %22.15g\n", [n; logfact(n); gammaln(n)]);
printf ("logfact([0 -1 NaN Inf]) = [%s]\n", num2str (logfact ([0 -1 NaN Inf])));
printf ("multivariate, d = 3: logfact(5, 3) = %.15g\n", logfact (5, 3));
printf ("  by its terms:                  %.15g\n", ...
        0.25 * 2 * 3 * log (pi) + gammaln (5) + gammaln (4.5) + gammaln (4));

%!test
%! out = evalc ('numerictoolbox_demo ("logfact")');
%! assert (! isempty (strfind (out, "logfact([0 -1 NaN Inf]) = [Inf  NaN  NaN  Inf]")));
