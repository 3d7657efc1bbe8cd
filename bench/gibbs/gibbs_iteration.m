## One iteration of a Gibbs sampler for a mixture of multinomials, written
## once with Octave's own functions (tools = "host") and once with the
## toolbox's (tools = "toolbox"): X holds N points (rows) of word counts over
## V words, the mixture has K components with weights w (K x 1) and word
## probabilities theta (K x V). The step draws every point's component from
## its posterior, counts the points and words per component, and draws w and
## theta from their Dirichlet posteriors (symmetric priors of 1); it returns
## the log-likelihood of the points under the new draws as a check.
function [w, theta, loglik] = gibbs_iteration (X, w, theta, tools)
  [N, V] = size (X);
  K = numel (w);
  L = log (theta) * X' + log (w);          # K x N log posteriors, unnormalised
  P = exp (L - max (L));
  P = P ./ sum (P);
  switch (tools)
    case "host"
      z = 1 + sum (cumsum (P) < rand (1, N));
      nk = accumarray (z', 1, [K 1]);
      C = sparse (z, 1:N, 1, K, N) * X;
      g = randg (1 + nk);
      G = randg (1 + C);
      coef = gammaln (sum (X, 2) + 1) - sum (gammaln (X + 1), 2);
    case "toolbox"
      z = (1:K) * urncounts (P, 1);
      nk = valuetally (z, K)';
      C = sparse (z, 1:N, 1, K, N) * X;
      g = shapedraw (1 + nk);
      G = shapedraw (1 + C);
      coef = logfact (sum (X, 2) + 1) - sum (logfact (X + 1), 2);
  endswitch
  w = g / sum (g);
  theta = G ./ sum (G, 2);
  loglik = sum (coef) + sum (log (w' * exp (log (theta) * X')));
endfunction
