## bench_trisolve (direct_ms, copy_ms, fresh_ms)
## fwdsubst on a 2000-by-2000 lower triangle with 2000 right-hand sides, in one
## Octave process beside
##   - dtrsm_inplace: the same dtrsm_ of the same OpenBLAS called directly on a
##     private copy of b (made outside the timing), in rounds alternating with
##     fwdsubst, so that both see the same machine;
##   - Octave's own T \ b.
## The C++ times of the same solve come as arguments: dtrsm_ alone, the copy of
## b into a ready buffer and dtrsm_, and the copy into a freshly allocated
## buffer and dtrsm_. Every time is the median of five runs.
function bench_trisolve (direct_ms, copy_ms, fresh_ms)
  m = 2000;
  n = 2000;
  rounds = 5;
  rand ("seed", 2000);
  T = tril (rand (m)) + m * eye (m);
  b = rand (m, n);
  y = fwdsubst (T, b);  # loads the module and opens the BLAS
  ours = inplace = zeros (rounds, 1);
  for k = 1:rounds
    tic;
    y = fwdsubst (T, b);
    ours(k) = toc;
    x = b;
    x(1) = x(1);  # a private copy for the in-place solve
    tic;
    dtrsm_inplace (T, x);
    inplace(k) = toc;
  endfor
  assert (norm (x - y, 1) <= 1e-14 * norm (y, 1));
  host = zeros (rounds, 1);
  for k = 1:rounds
    tic;
    z = T \ b;
    host(k) = toc;
  endfor
  assert (norm (z - y, 1) / norm (y, 1) < 1e-12);
  ours = 1000 * median (ours);
  inplace = 1000 * median (inplace);
  host = 1000 * median (host);
  printf ("Octave: fwdsubst %.1f ms, dtrsm_ in place %.1f ms, T\\b %.1f ms (%s)\n", ...
          ours, inplace, host, version ("-blas"));
  printf ("C++:    dtrsm_ alone %.1f ms, copy + dtrsm_ %.1f ms, new buffer + copy + dtrsm_ %.1f ms\n", ...
          direct_ms, copy_ms, fresh_ms);
  printf ("fwdsubst / dtrsm_ in place (Octave)        = %.3f\n", ours / inplace);
  printf ("fwdsubst / T\\b                             = %.3f\n", ours / host);
  printf ("fwdsubst / dtrsm_ alone (C++)              = %.3f\n", ours / direct_ms);
  printf ("fwdsubst / new buffer + copy + dtrsm_ (C++) = %.3f\n", ours / fresh_ms);
  printf ("RATIO\tfwdsubst, %d-by-%d, %d right-hand sides\tdtrsm_ in place from Octave\treused\t%.4g\n", m, m, n, ours / inplace);
  printf ("RATIO\tfwdsubst, %d-by-%d, %d right-hand sides\tOctave T\\b\treused\t%.4g\n", m, m, n, ours / host);
  printf ("RATIO\tfwdsubst, %d-by-%d, %d right-hand sides\tdtrsm_ alone from C++\tcompute\t%.4g\n", m, m, n, ours / direct_ms);
endfunction
