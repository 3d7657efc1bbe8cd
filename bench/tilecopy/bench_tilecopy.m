## bench_tilecopy (regime, reps)
## tilecopy beside Octave's repmat, and refillsparse beside sparse (i, j, v,
## m, n) and S * 2, in one Octave process: REPS pairs of calls, ours and the
## peer's alternating (which goes first alternates too), and the median of the
## pairs' ratios. REGIME names how the process's allocator was set up by
## run.sh ("reused": freed results are reused; "fresh": every result lands in
## newly mapped pages). Beside them, the host floor: Octave's own copy of an
## array of the output's size and class (allocation and one pass of writes),
## and, when mexfill is on the path, a plain MEX function that writes a result
## of that size once with memset (mxCreateNumericArray and Octave's copy on
## return). Prints a table and one RATIO line per ratio.
function bench_tilecopy (regime, reps)
  if (nargin < 2)
    reps = 9;
  endif
  rand ("seed", 42);
  A = rand (500) * 100;
  cases = {};
  for c = {"double", "single", "int32", "uint64", "int8", "int16"}
    cases(end+1, :) = {sprintf("tilecopy(A, 4, 4), A 500x500 %s", c{1}), cast(A, c{1}), {4, 4}};
  endfor
  cases(end+1, :) = {"tilecopy(A, 4, 4), A 500x500 complex double", complex(A, rand(500)), {4, 4}};
  cases(end+1, :) = {"tilecopy(A, 4, 4), A 1000x1000 double", rand(1000), {4, 4}};
  cases(end+1, :) = {"tilecopy(c, 1, 2e6), c 4x1 double", (1:4)', {1, 2e6}};
  have_fill = exist ("mexfill") == 3;

  printf ("-- %s memory: median of %d pairs\n", regime, reps);
  printf ("%-46s %9s %9s %9s %9s %8s %8s %8s\n", "case", "ours ms", "peer ms", "copy ms", "mex ms", ...
          "/peer", "/copy", "/mex");
  for i = 1:rows (cases)
    [name, X, r] = cases{i, :};
    out = repmat (X, r{:});
    assert (isequal (tilecopy (X, r{:}), out));
    [ratio, t_ours, t_peer] = paired (@() tilecopy (X, r{:}), @() repmat (X, r{:}), reps);
    [to_copy, ~, t_copy] = paired (@() tilecopy (X, r{:}), @() fresh_copy (out), reps);
    to_fill = NaN;
    t_fill = NaN;
    if (have_fill)
      [to_fill, ~, t_fill] = paired (@() tilecopy (X, r{:}), @() mexfill (X, size (out)), reps);
    endif
    printf ("%-46s %9.2f %9.2f %9.2f %9.2f %8.2f %8.2f %8.2f\n", name, 1e3 * t_ours, 1e3 * t_peer, ...
            1e3 * t_copy, 1e3 * t_fill, ratio, to_copy, to_fill);
    printf ("RATIO\t%s\trepmat\t%s\t%.3f\n", name, regime, ratio);
    printf ("RATIO\t%s\thost copy of the output\t%s\t%.3f\n", name, regime, to_copy);
    if (have_fill)
      printf ("RATIO\t%s\tplain MEX result (memset)\t%s\t%.3f\n", name, regime, to_fill);
    endif
    clear out;
  endfor

  ## refillsparse: a 20000-by-20000 matrix with 2e6 stored elements.
  m = 20000;
  S = sprand (m, m, 2e6 / m^2);
  [si, sj] = find (S);
  v = rand (nnz (S), 1);
  assert (isequal (refillsparse (S, v), sparse (si, sj, v, m, m)));
  name = sprintf ("refillsparse(S, v), %dx%d, %d stored", m, m, nnz (S));
  [r1, t_ours, t_sparse] = paired (@() refillsparse (S, v), @() sparse (si, sj, v, m, m), reps);
  [r2, ~, t_twice] = paired (@() refillsparse (S, v), @() S * 2, reps);
  printf ("%-46s %9.2f %9.2f %9.2f %9s %8.2f %8.2f\n", name, 1e3 * t_ours, 1e3 * t_sparse, 1e3 * t_twice, ...
          "", r1, r2);
  printf ("   (peers: sparse (i, j, v, m, n) with i, j at hand; S * 2, Octave's one-pass remake)\n");
  printf ("RATIO\t%s\tsparse(i, j, v, m, n)\t%s\t%.3f\n", name, regime, r1);
  printf ("RATIO\t%s\tS * 2\t%s\t%.3f\n", name, regime, r2);
endfunction

## An array the size of x, made and filled by the host: a copy on write.
function y = fresh_copy (x)
  y = x;
  y(1) = x(end);
endfunction

## The median over reps pairs of ours / peer, ours and the peer's first in
## turn, and the two medians.
function [ratio, t_ours, t_peer] = paired (ours, peer, reps)
  ours ();
  peer ();
  a = zeros (reps, 1);
  b = zeros (reps, 1);
  for k = 1:reps
    if (mod (k, 2))
      a(k) = timed (ours);
      b(k) = timed (peer);
    else
      b(k) = timed (peer);
      a(k) = timed (ours);
    endif
  endfor
  ratio = median (a ./ b);
  t_ours = median (a);
  t_peer = median (b);
endfunction

function t = timed (f)
  tic;
  y = f ();
  t = toc;
  clear y;
endfunction
