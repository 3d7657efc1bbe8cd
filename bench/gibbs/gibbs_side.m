## The Gibbs benchmark's Octave side: a mixture of K = 20 multinomials over
## V = 10 words, N = 200000 points of 20 words each; one iteration with the
## host's functions and one with the toolbox's in turn, `calls` times each
## after one of each to warm up; prints "host <ms>" and "toolbox <ms>", the
## median time of one iteration.
function gibbs_side (calls)
  rand ("seed", 35);
  randn ("seed", 35);
  drawstate ([35 0 0]);
  N = 200000; V = 10; K = 20;
  truth = rand (K, V) .^ 3;
  truth = truth ./ sum (truth, 2);
  z = randi (K, N, 1);
  X = zeros (N, V);
  for k = 1:K
    in = find (z == k);
    X(in, :) = urncounts (repmat (truth(k, :)', 1, numel (in)), 20)';
  endfor
  w = ones (K, 1) / K;
  theta = rand (K, V);
  theta = theta ./ sum (theta, 2);
  sides = {"host", "toolbox"};
  t = zeros (2, calls + 1);
  for c = 1:calls + 1
    for s = 1:2
      tic;
      [w, theta] = gibbs_iteration (X, w, theta, sides{s});
      t(s, c) = toc;
    endfor
  endfor
  for s = 1:2
    printf ("%s %.2f\n", sides{s}, median (t(s, 2:end)) * 1e3);
  endfor
endfunction
