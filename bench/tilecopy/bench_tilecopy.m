## tilecopy beside Octave's repmat on the same inputs, with two limits inside
## the host: Octave's own copy of an array of the output size (allocation and
## copy, no tiling), and, when mexfill is on the path, a MEX function that
## writes a result of the output size once with memset (what every MEX result
## of that size costs). Prints medians and ratios.
function bench_tilecopy (reps)
  if (nargin < 1)
    reps = 7;
  endif
  rand ("seed", 42);
  x = rand (1000);
  c = (1:4)';
  b = int8 (randi ([-100 100], 100, 100, 100));
  z = complex (rand (500), rand (500));
  cases = {"1000x1000 double by [4 4]", x, {4, 4};
           "4x1 column by [1 2e6]",     c, {[1 2e6]};
           "100^3 int8 by [3 3 3]",     b, {[3 3 3]};
           "500x500 complex by [4 4]",  z, {4, 4}};
  have_fill = exist ("mexfill") == 3;
  printf ("%-26s %10s %10s %10s %10s %8s %8s %8s\n", "input", "tilecopy", "repmat", "host copy", ...
          "mex fill", "/repmat", "/copy", "/fill");
  for i = 1:rows (cases)
    [name, A, r] = cases{i, :};
    assert (isequal (tilecopy (A, r{:}), repmat (A, r{:})));
    out = repmat (A, r{:});
    t_tile = median_time (@() tilecopy (A, r{:}), reps);
    t_rep = median_time (@() repmat (A, r{:}), reps);
    t_copy = median_time (@() fresh_copy (out), reps);
    t_fill = NaN;
    if (have_fill)
      t_fill = median_time (@() mexfill (A, size (out)), reps);
    endif
    printf ("%-26s %7.2f ms %7.2f ms %7.2f ms %7.2f ms %8.2f %8.2f %8.2f\n", name, 1e3 * t_tile, ...
            1e3 * t_rep, 1e3 * t_copy, 1e3 * t_fill, t_tile / t_rep, t_tile / t_copy, t_tile / t_fill);
    printf ("RATIO\ttilecopy, %s\trepmat\treused\t%.4g\n", name, t_tile / t_rep);
    printf ("RATIO\ttilecopy, %s\thost floor: copy of an output-sized array\treused\t%.4g\n", name, t_tile / t_copy);
  endfor
endfunction

## An array the size of x, made and filled by the host: a copy on write.
function y = fresh_copy (x)
  y = x;
  y(1) = x(end);
endfunction

function t = median_time (f, reps)
  f ();  # warm
  times = zeros (reps, 1);
  for k = 1:reps
    tic;
    y = f ();
    times(k) = toc;
    clear y;
  endfor
  t = median (times);
endfunction
