## elementwise_checks (f)
## Checks that the element-wise command f, a function handle over one array,
## keeps shapes, takes fully stored sparse inputs, reads every numeric class
## (real part only) into a double result, and refuses what it cannot take.
## Used by the tests of trigamma and tetragamma.
function elementwise_checks (f)
  for shape = {[2 0 3], [0 0], [1 0], [2 3 4]}
    x = f (ones (shape{1}));
    assert (size (x), shape{1});
    assert (class (x), "double");
  endfor
  assert (size (f (int8 (zeros (0, 4)))), [0 4]);

  m = [1 2; 3 0.5];
  x = f (sparse (m));
  assert (issparse (x));
  assert (full (x), f (m));
  assert (issparse (f (sparse (0, 3))));
  assert (size (f (sparse (0, 3))), [0 3]);

  assert (f ([1+2i -0.5-1i]), f ([1 -0.5]));
  assert (f (int8 ([-128 1 127])), f ([-128 1 127]));
  assert (f (uint16 (65535)), f (65535));
  assert (f (int64 (-3)), f (-3));
  assert (f (uint64 (2^63)), f (2^63));
  assert (f (single (0.1)), f (double (single (0.1))));
  assert (class (f (single (2.5))), "double");
  assert (class (f (int32 (2))), "double");

  refused = {sparse([1 0; 0 2]), "Cannot handle sparse n.";
             sparse(2, 2),       "Cannot handle sparse n.";
             "abc",              "n must be a numeric array.";
             true,               "n must be a numeric array.";
             {1},                "n must be a numeric array.";
             struct("a", 1),     "n must be a numeric array."};
  for k = 1:rows (refused)
    message = "";
    try
      f (refused{k, 1});
    catch err
      message = err.message;
    end_try_catch
    assert (endsWith (message, refused{k, 2}), "gave '%s' for case %d", message, k);
  endfor
endfunction
