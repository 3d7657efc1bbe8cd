## Side-by-side timings of the array utilities against Octave's own ways of
## doing the same, in one run. Prints one line per comparison with the ratio.
1;

## The best of reps timings of f (x), each on a fresh copy of x made outside
## the timing, so that nothing Octave caches about x (its conversion to an
## index, for one) carries from one call to the next.
function t = best_of (reps, f, x)
  t = Inf;
  for r = 1:reps
    y = x + 0;
    tic;
    f (y);
    t = min (t, toc);
  endfor
endfunction

function r = sparse_anew (s, v)
  [i, j] = find (s);
  r = sparse (i, j, v, rows (s), columns (s));
endfunction

rand ("seed", 1);
randn ("seed", 1);

## valuetally against accumarray, 10^7 values
x = floor (rand (1e7, 1) * 1000) + 1;
assert (valuetally (x), accumarray (x, 1)');
t_ours = best_of (5, @(y) valuetally (y), x);
t_peer = best_of (5, @(y) accumarray (y, 1), x);
printf ("valuetally, 1e7 doubles in 1..1000:    %8.2f ms  accumarray %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        1e3 * t_ours, 1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
t_ours = best_of (5, @(y) valuetally (y, 1000), x);
t_peer = best_of (5, @(y) accumarray (y, 1, [1000 1]), x);
printf ("valuetally with n, 1e7 doubles:        %8.2f ms  accumarray %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        1e3 * t_ours, 1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
xi = int32 (x);
t_ours = best_of (5, @(y) valuetally (y), xi);
t_peer = best_of (5, @(y) accumarray (double (y), 1), xi);
printf ("valuetally, 1e7 int32 in 1..1000:      %8.2f ms  accumarray %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        1e3 * t_ours, 1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
clear x xi

## refillsparse against rebuilding with sparse(i, j, v, m, n)
m = 2e5;
s = sprand (m, m, 5e-5);
[i, j] = find (s);
v = randn (nnz (s), 1);
assert (isequal (refillsparse (s, v), sparse (i, j, v, m, m)));
t_ours = best_of (5, @(w) refillsparse (s, w), v);
t_peer = best_of (5, @(w) sparse (i, j, w, m, m), v);
printf ("refillsparse, %d-by-%d, nnz %.2g: %8.2f ms  sparse(i, j, v, m, n), i and j at hand %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        m, m, nnz (s), 1e3 * t_ours, 1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
t_peer = best_of (5, @(w) sparse_anew (s, w), v);
printf ("  against find and sparse(i, j, v, m, n):                       %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
order = randperm (numel (i));
io = i(order);
jo = j(order);
vo = v(order);
t_peer = best_of (5, @(w) sparse (io, jo, w, m, m), vo);
printf ("  against sparse(i, j, v, m, n) with the triplets unsorted:     %8.2f ms  ours/peer %.3f (%.1fx faster)\n", ...
        1e3 * t_peer, t_ours / t_peer, t_peer / t_ours);
clear s i j v io jo vo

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
