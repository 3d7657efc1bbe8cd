## Octave's side of the small-count benchmark: one line "<case> <ns>" per
## case, the median time of one whole call over `calls` calls, in nanoseconds
## per element of p (per column for urncounts); the host's idioms for the same
## draws beside the commands.
## successdraw(p, n) with a new p for every element (4e6 of them, uniform on
## (0, 1)), n = 1, 2, 5, 9; `rand (1, N) < p`; urncounts (P, 1) and
## urncounts (P, 10) for P of 20 x 200000 and 3 x 1e6 (columns uniform and
## normalised) against `1 + sum (cumsum (P) < rand (1, N))` (one trial) and ten
## such draws tallied (ten trials).
function small_counts_side (calls)
  drawstate ([2027 0 0]);
  rand ("seed", 2027);
  N = 4e6;
  p = rand (1, N);
  cases = {};
  for n = [1 2 5 9]
    cases(end+1, :) = {sprintf("successdraw(p,%d)", n), @() successdraw (p, n), N};
  endfor
  cases(end+1, :) = {"rand(1,N)<p", @() rand (1, N) < p, N};
  for shape = {[20 200000], [3 1e6]}
    K = shape{1}(1);
    M = shape{1}(2);
    P = rand (K, M);
    P = P ./ sum (P);
    tag = sprintf ("%dx%d", K, M);
    cases(end+1, :) = {["urncounts(P,1) " tag], @() urncounts (P, 1), M};
    cases(end+1, :) = {["cumsum-idiom(1) " tag], @() 1 + sum (cumsum (P) < rand (1, M)), M};
    cases(end+1, :) = {["urncounts(P,10) " tag], @() urncounts (P, 10), M};
    cases(end+1, :) = {["cumsum-idiom(10) " tag], @() ten_trials (P), M};
  endfor
  t = zeros (rows (cases), calls);
  for c = 1:calls  # the cases in turn, call after call
    for k = 1:rows (cases)
      f = cases{k, 2};
      tic;
      f ();
      t(k, c) = toc;
    endfor
  endfor
  for k = 1:rows (cases)
    printf ("%s %.3f\n", strrep (cases{k, 1}, " ", "_"), median (t(k, :)) / cases{k, 3} * 1e9);
  endfor
endfunction

## Ten categorical draws per column by the cumsum idiom, tallied per category.
function h = ten_trials (P)
  [K, M] = size (P);
  c = cumsum (P);
  h = zeros (K, M);
  for t = 1:10
    z = 1 + sum (c < rand (1, M));
    h += (z == (1:K)');
  endfor
endfunction
