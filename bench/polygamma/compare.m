## Octave side of the polygamma and logfact benchmark: each command against
## Octave's own function on the same 10^7 doubles, best of five runs each.
## Run from the repository root with build/octave on the path.
n = 1e7;
rand ("state", 20261220);
sets = {"uniform in (0, 100)", 100 * rand(n, 1);
        "log-uniform in (1e-10, 1e10)", 10 .^ (20 * rand (n, 1) - 10)};
pairs = {"trigamma", @trigamma, "psi (1, x)", @(x) psi (1, x);
         "tetragamma", @tetragamma, "psi (2, x)", @(x) psi (2, x);
         "logfact", @logfact, "gammaln", @gammaln};
function t = best_time (f, x)
  t = Inf;
  for k = 1:5
    tic;
    y = f (x);
    t = min (t, toc);
    clear y;
  endfor
endfunction
for s = 1:rows (sets)
  x = sets{s, 2};
  printf ("10^7 doubles %s:\n", sets{s, 1});
  for p = 1:rows (pairs)
    ours = best_time (pairs{p, 2}, x);
    peer = best_time (pairs{p, 4}, x);
    printf ("  %-10s / %-10s  %.3f   (%6.1f ms vs %6.1f ms)\n", pairs{p, 1}, pairs{p, 3}, ours / peer, ...
            1e3 * ours, 1e3 * peer);
    printf ("RATIO\t%s, 10^7 doubles %s\tOctave %s\treused\t%.4g\n", pairs{p, 1}, sets{s, 1}, pairs{p, 3}, ours / peer);
  endfor
  ## logfact (x, 0) sums no terms: its time is what any command pays the host
  ## for taking 10^7 doubles in and a 10^7 result out, plus a bare loop.
  printf ("  a call that computes nothing (logfact (x, 0)): %6.1f ms\n", 1e3 * best_time (@(x) logfact (x, 0), x));
endfor
