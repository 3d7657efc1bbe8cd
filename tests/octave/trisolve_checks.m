## trisolve_checks (solve, triangle, seed)
## The checks that fwdsubst and backsubst share, for the command solve
## (@fwdsubst or @backsubst) that reads triangle ("lower" or "upper") of T:
## random systems against Octave's own solve, a large one, shapes, complex
## arguments, and every refusal with its exact message, in the order of the
## argument tests.
function trisolve_checks (solve, triangle, seed)
  lower = strcmp (triangle, "lower");
  part = @(A) ifelse_part (A, lower);
  rand ("seed", seed);
  randn ("seed", seed);

  ## Random systems, the other triangle full of Inf, which must never be read.
  for m = [1 2 5 31 200]
    for n = [1 3 17]
      T = part (rand (m) - 0.5) + diag (m + rand (m, 1));
      b = randn (m, n);
      junk = Inf (m);
      junk(part (true (m))) = 0;
      x = solve (T + junk, b);
      assert (size (x), [m n]);
      assert (x, T \ b, -1e-13);
    endfor
  endfor

  ## A large system, well beyond the BLAS's blocking, with many right-hand sides.
  m = 1500;
  T = part (rand (m) - 0.5) + diag (m + rand (m, 1));
  b = randn (m, 400);
  x = solve (T, b);
  assert (norm (x - T \ b, 1), 0, 1e-13 * norm (x, 1));
  assert (norm (T * x - b, 1) / norm (b, 1), 0, 1e-14);

  ## Shapes, complex arguments, a zero on the diagonal.
  assert (size (solve (eye (3), zeros (3, 0))), [3 0]);
  assert (size (solve (zeros (0), zeros (0, 4))), [0 4]);
  assert (size (solve ([], [])), [0 0]);
  T = part ([2 1; 1 4]);
  x = solve (T + 5i, T * [1 2; 3 4] - 3i);
  assert (isreal (x));
  assert (x, [1 2; 3 4]);
  assert (all (! isfinite (solve (zeros (2), [1; 1]))));

  ## Refusals, each with its exact message (after the "name: " that Octave
  ## puts before a module's message).
  name = func2str (solve);
  usage = sprintf ("Usage: x = %s(T,b)", name);
  refusals = {
    {},                                   usage
    {1},                                  usage
    {1, 2, 3},                            usage
    {ones(2, 3), [1; 2]},                 "matrix must be square"
    {sparse(ones (2, 3)), [1; 2]},        "matrix must be square"
    {zeros(0, 1), [1; 2]},                "matrix must be square"
    {speye(2), [1; 2]},                   "Sorry, can't handle sparse matrices yet."
    {eye(2), sparse([1; 2])},             "Sorry, can't handle sparse matrices yet."
    {ones(2, 1, 2), sparse([1; 2])},      "Sorry, can't handle sparse matrices yet."
    {ones(2, 1, 2), [1; 2]},              "Arguments must be matrices."
    {eye(2), ones(2, 1, 2)},              "Arguments must be matrices."
    {single(eye (2)), [1; 2]},            "T and b must be double matrices."
    {eye(2), int32([1; 2])},              "T and b must be double matrices."
    {true, 1},                            "T and b must be double matrices."
    {1, "a"},                             "T and b must be double matrices."
    {single(eye (2)), 1},                 "T and b must be double matrices."
    {eye(2), 1},                          "b must have as many rows as T."
    {eye(2), [1 2]},                      "b must have as many rows as T."
    {eye(2), ones(3, 1)},                 "b must have as many rows as T."
  };
  for k = 1:rows (refusals)
    assert (message_of (@() solve (refusals{k, 1}{:})), [name ": " refusals{k, 2}]);
  endfor
  assert (message_of (@() two_outputs (solve)), [name ": " usage]);
endfunction

function A = ifelse_part (A, lower)
  if (lower)
    A = tril (A);
  else
    A = triu (A);
  endif
endfunction

function two_outputs (solve)
  [x, y] = solve (1, 2);
endfunction

function msg = message_of (f)
  msg = "";
  try
    f ();
  catch err
    msg = err.message;
  end_try_catch
endfunction
