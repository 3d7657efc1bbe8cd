## Octave side of the polygamma and logfact benchmark: each command against
## Octave's own function on the same doubles, in two regimes, beside the host
## floor. Run from the repository root with build/octave on the path.
##   reused: calls whose memory the host reuses, ours and the peer's
##           alternating, the median of the ratios of each pair;
##   fresh:  every result kept until the round ends, so that each call writes
##           pages the process has not touched before (median ratio; the
##           round played once untimed first);
##   floor:  logfact (x, 0), which adds no term: what a command pays the host
##           for taking the doubles in and handing a result of their size out.
## (Above 32 MB glibc maps each block afresh, so at 10^7 doubles even the
## reused calls write fresh pages.) Prints a RATIO line per figure.
1;

function [ours, peer] = reused_times (f, g, x, reps)
  f (x); g (x);  # warm
  ours = peer = zeros (reps, 1);
  for k = 1:reps
    tic; y = f (x); ours(k) = toc; clear y;
    tic; y = g (x); peer(k) = toc; clear y;
  endfor
endfunction

## The round is played twice and the second one timed. On a virtual machine
## the first write to memory that the guest has not used before is paid to the
## hypervisor, and a huge page (which the toolbox asks for on large results)
## is the likelier to land there; the first round's results are freed before
## the second, whose blocks are still mapped and faulted in afresh.
function [ours, peer] = fresh_times (f, g, x, reps)
  ours = peer = zeros (reps, 1);
  for round = 1:2
    kept = cell (2, reps);
    for k = 1:reps
      tic; kept{1, k} = f (x); ours(k) = toc;
      tic; kept{2, k} = g (x); peer(k) = toc;
    endfor
    clear kept;
  endfor
endfunction

function report (name, peer_name, regime, ours, peer)
  r = median (ours ./ peer);
  printf ("  %-44s / %-12s %-7s %.3f   (%7.1f ms vs %7.1f ms)\n", name, peer_name, regime, r, ...
          1e3 * median (ours), 1e3 * median (peer));
  printf ("RATIO\t%s\t%s\t%s\t%.3f\n", name, peer_name, regime, r);
endfunction

rand ("state", 20261220);
gammaln_ = @(x) gammaln (x);
floor_ = @(x) logfact (x, 0);
for n = [2e6 1e7]
  reps = 9 * (n < 5e6) + 5 * (n >= 5e6);
  u = rand (n, 1);
  sets = {"uniform in (0, 100)", 100 * u; "log-uniform in (1e-10, 1e10)", 10 .^ (20 * u - 10)};
  clear u;
  for s = 1:rows (sets)
    x = sets{s, 2};
    label = sprintf ("%.0e doubles %s", n, sets{s, 1});
    printf ("%s:\n", label);
    [a, b] = reused_times (@logfact, gammaln_, x, reps);
    report (["logfact, " label], "gammaln", "reused", a, b);
    [c, d] = reused_times (floor_, gammaln_, x, reps);
    report (["host floor (logfact (x, 0)), " label], "gammaln", "reused", c, d);
    printf ("  logfact above the floor: %.1f ms of gammaln's %.1f ms\n", 1e3 * (median (a) - median (c)), ...
            1e3 * median (b));
    [a, b] = fresh_times (@logfact, gammaln_, x, min (reps, 4));
    report (["logfact, " label], "gammaln", "fresh", a, b);
    [c, d] = fresh_times (floor_, gammaln_, x, min (reps, 4));
    report (["host floor (logfact (x, 0)), " label], "gammaln", "fresh", c, d);
    if (n == 1e7)
      [a, b] = reused_times (@trigamma, @(x) psi (1, x), x, 3);
      report (["trigamma, " label], "psi (1, x)", "reused", a, b);
      [a, b] = reused_times (@tetragamma, @(x) psi (2, x), x, 3);
      report (["tetragamma, " label], "psi (2, x)", "reused", a, b);
    endif
  endfor
endfor
