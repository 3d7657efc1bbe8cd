## The samplers (successdraw, shapedraw, urncounts) beside Octave's own
## (binornd, randg, mnrnd), and a seed round trip through drawstate.
have_stats = false;
shadow_warning = warning ("query", "Octave:shadowed-function");
try
  warning ("off", "Octave:shadowed-function");
  pkg load statistics
  have_stats = true;
catch
end_try_catch
warning (shadow_warning.state, "Octave:shadowed-function");

drawstate ([1 0 0]);
printf ("successdraw ([0.1 0.5 0.9], int32 (20)) = [%s] (class %s)\n", ...
        num2str (successdraw ([0.1 0.5 0.9], int32 (20))), class (successdraw (0.5, int32 (20))));
printf ("successdraw (0.5, uint8 ([10 100 200]))  = [%s]\n", num2str (successdraw (0.5, uint8 ([10 100 200]))));

N = 1e5;
printf ("\n%-28s %12s %12s %12s\n", "mean of 1e5 draws", "ours", "Octave", "exact");
x = successdraw (0.3 * ones (1, N), 50);
y = NaN;
if (have_stats)
  y = mean (binornd (50, 0.3, 1, N));
endif
printf ("%-28s %12.4f %12.4f %12.4f\n", "binomial n 50, p 0.3", mean (x), y, 15);
x = successdraw (0.25 * ones (1, N), 1e12);
printf ("%-28s %12.5g %12s %12.5g\n", "binomial n 1e12, p 0.25", mean (x), "-", 2.5e11);
x = shapedraw (2.5 * ones (1, N));
printf ("%-28s %12.4f %12.4f %12.4f\n", "gamma shape 2.5", mean (x), mean (randg (2.5, 1, N)), 2.5);
printf ("%-28s %12.4f %12.4f %12.4f\n", "  variance", var (x), var (randg (2.5, 1, N)), 2.5);
x = shapedraw (0.1 * ones (1, N));
printf ("%-28s %12.4f %12.4f %12.4f\n", "gamma shape 0.1", mean (x), mean (randg (0.1, 1, N)), 0.1);
if (! have_stats)
  printf (["NaN for Octave, here and for mnrnd below: its binomial and multinomial draws (binornd,\n" ...
           "mnrnd) come with the statistics package, which is not installed (Debian: octave-statistics).\n"]);
endif

p = [0.2; 0.3; 0.5];
h = urncounts (repmat (p, 1, 2e4), 100);
m = NaN (3, 1);
if (have_stats)
  m = mean (mnrnd (100, p', 500))';  # mnrnd is slow: 500 vectors
endif
printf ("\nurncounts: 2e4 columns of 100 trials over p = [0.2 0.3 0.5]\n");
printf ("  column sums all 100: %d\n", all (sum (h) == 100));
printf ("  mean count of each category, over 2e4 columns of ours and 500 of Octave's mnrnd (it is slow):\n");
printf ("  %-10s %10s %14s %10s\n", "category", "urncounts", "mnrnd", "exact");
printf ("  %-10d %10.3f %14.3f %10.3f\n", [1:3; mean(h, 2)'; m'; 100 * p']);
printf ("urncounts ([0.5 1; 0.5 0; 0 0], 8) =\n");
disp (urncounts ([0.5 1; 0.5 0; 0 0], 8));

q = rand (2, 4);
s = drawstate ();
a = successdraw (q, 1000);
g = shapedraw ([0.5 1 5]);
drawstate (s);
printf ("\nseed [%s] given back: successdraw repeats: %d, shapedraw repeats: %d\n", ...
        num2str (s'), isequal (successdraw (q, 1000), a), isequal (shapedraw ([0.5 1 5]), g));
printf ("drawstate (0) resets to the default seed [%s]\n", num2str (drawstate (0)'));
if (have_stats)
  pkg unload statistics  # the demos after this one see core Octave again
endif

%!test
%! out = evalc ('numerictoolbox_demo ("sampling")');
%! assert (! isempty (strfind (out, "column sums all 100: 1")));
%! assert (! isempty (strfind (out, "successdraw repeats: 1, shapedraw repeats: 1")));
