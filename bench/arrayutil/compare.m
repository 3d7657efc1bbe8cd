## pairstore on narrow and wide history matrices, in one run: its time per
## call must not grow with the history. (valuetally and refillsparse are timed
## as whole calls in both regimes by bench/wholecall.) Prints the ratio.
1;

rand ("seed", 1);
randn ("seed", 1);

## pairstore: one column of two history matrices, 10 columns against 10^4
rows_ = 1000;
calls = 2e4;
p = randn (rows_, 1);
q = randn (rows_, 1);
per_call = zeros (1, 2);
widths = [10 1e4];
for w = 1:2
  P = zeros (rows_, widths(w));
  Q = zeros (rows_, widths(w));
  cols = int32 (mod (0:calls - 1, widths(w)) + 1);
  t = Inf;
  for r = 1:3
    tic;
    for k = 1:calls
      pairstore (p, q, P, Q, 0, cols(k));
    endfor
    t = min (t, toc);
  endfor
  per_call(w) = t / calls;
  assert (P(:, cols(end)), p);
endfor
printf ("pairstore, %d rows: 10 columns %.2f us/call, 1e4 columns %.2f us/call: ratio 1e4/10 = %.3f\n", ...
        rows_, 1e6 * per_call(1), 1e6 * per_call(2), per_call(2) / per_call(1));
printf ("RATIO\tpairstore, %d rows into 10^4 history columns\titself, into 10 columns\treused\t%.4g\n", ...
        rows_, per_call(2) / per_call(1));
