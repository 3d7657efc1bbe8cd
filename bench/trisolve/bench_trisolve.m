## bench_trisolve (direct_ms, copy_ms, fresh_ms)
## fwdsubst on a 2000-by-2000 lower triangle with 2000 right-hand sides, beside
## Octave's own T \ b on the same system, in this process; the times of the
## direct dtrsm_ call (C++, same OpenBLAS, same thread setting) come as
## arguments: the solve alone, the copy of b into a ready buffer and the solve,
## and the copy into a freshly allocated buffer and the solve. Each time is the
## median of five runs.
function bench_trisolve (direct_ms, copy_ms, fresh_ms)
  m = 2000;
  n = 2000;
  rand ("seed", 2000);
  T = tril (rand (m)) + m * eye (m);
  b = rand (m, n);
  x = fwdsubst (T, b);  # loads the module and opens the BLAS
  ours = median_ms (@() fwdsubst (T, b), 5);
  host = median_ms (@() T \ b, 5);
  assert (norm (fwdsubst (T, b) - T \ b, 1) / norm (x, 1) < 1e-12);
  printf ("fwdsubst %.1f ms, Octave T\\b %.1f ms; C++: dtrsm_ alone %.1f ms, copy + dtrsm_ %.1f ms, ", ...
          ours, host, direct_ms, copy_ms);
  printf ("new buffer + copy + dtrsm_ %.1f ms\n", fresh_ms);
  printf ("fwdsubst / T\\b           = %.3f  (Octave's BLAS: %s)\n", ours / host, version ("-blas"));
  printf ("fwdsubst / dtrsm_ alone  = %.3f\n", ours / direct_ms);
  printf ("fwdsubst / copy + dtrsm_ = %.3f\n", ours / copy_ms);
  printf ("fwdsubst / new buffer + copy + dtrsm_ = %.3f\n", ours / fresh_ms);
endfunction

function ms = median_ms (f, runs)
  t = zeros (runs, 1);
  for k = 1:runs
    tic;
    y = f ();
    t(k) = toc;
  endfor
  ms = 1000 * median (t);
endfunction
