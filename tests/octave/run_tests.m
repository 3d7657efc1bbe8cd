## run_tests (file, ...)
## Runs the %! blocks of each test file with Octave's own test runner and ends
## with the line "N passed, N failed". Exits with status 1 when a test failed.
function run_tests (varargin)
  passed = 0;
  total = 0;
  for k = 1:numel (varargin)
    file = varargin{k};
    [n, nmax] = test (file, "quiet", stdout);
    printf ("%s: %d of %d passed\n", file, n, nmax);
    if (nmax == 0)
      printf ("%s: no tests found\n", file);
      nmax = 1;
    endif
    passed += n;
    total += nmax;
  endfor
  printf ("%d passed, %d failed\n", passed, total - passed);
  if (passed != total)
    exit (1);
  endif
endfunction
