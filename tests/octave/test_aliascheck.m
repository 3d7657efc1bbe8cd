## aliascheck inside Octave: Octave shares one buffer between copies of a
## variable until one of them is written.

%!test
%! x = rand (4, 3);
%! assert (aliascheck (x, x), 1);
%! y = x;
%! assert (aliascheck (x, y), 1);
%! y(1) = -1;
%! assert (aliascheck (x, y), 0);
%! assert (aliascheck (x, x + 0), 0);
%! assert (aliascheck (x, rand (4, 3)), 0);

%!test
%! a = int8 ([1 2 3]);
%! b = a;
%! c = int8 ([1 2 3]);
%! assert (aliascheck (a, b), 1);
%! assert (aliascheck (a, c), 0);
%! r = aliascheck ("abc", "abc");
%! assert (class (r), "double");
%! assert (size (r), [1 1]);

%!test
%! ## with no output asked, the answer still goes to ans
%! x = [1 2];
%! aliascheck (x, x);
%! assert (ans, 1);

%!test
%! ## function handles and objects have no data buffer of their own
%! assert (aliascheck (@sin, @cos), 1);
%! assert (aliascheck (@sin, [1 2]), 0);
%! assert (aliascheck (containers.Map (), 1), 0);

%!error <usage: aliascheck\(a,b\)> aliascheck ()
%!error <usage: aliascheck\(a,b\)> aliascheck (1)
%!error <usage: aliascheck\(a,b\)> aliascheck (1, 2, 3)
