## tetragamma inside Octave: bits against a step-by-step evaluation, accuracy
## against psi (2, x), special values, shapes, classes, sparse inputs, messages.

%!function y = series (t, sum)
%!  r = 1 ./ (t .* t);
%!  p = (11 * r) * 0.07575757575757576;
%!  p = p + -0.3;
%!  p = p .* r;
%!  p = p + 0.16666666666666666;
%!  p = p .* r;
%!  p = p + -0.16666666666666666;
%!  p = p .* r;
%!  p = p + 0.5;
%!  p = p .* r;
%!  p = p + 1;
%!  p = p .* r;
%!  p = p + r ./ t;
%!  y = sum - p;
%!endfunction

%!function y = reflect (x, t)
%!  P = 3.141592653589793;
%!  angle = x * P;
%!  s = sin (angle);
%!  v = cos (angle);
%!  b = P ./ s;
%!  u = (b .* b) .* b;
%!  y = t - (u + u) .* v;
%!endfunction

%!test
%! ## Bit for bit against the evaluation stage by stage.
%! f.pole = -Inf;
%! f.small = @(s) s * 6.493939402266829 + (-2 ./ ((s .* s) .* s) + -2.4041138063191885);
%! f.term = @(z) -2 ./ ((z .* z) .* z);
%! f.series = @series;
%! f.reflect = @reflect;
%! x = polygamma_arguments ();
%! assert (typecast (tetragamma (x), "uint64"), typecast (polygamma_stepwise (x, f), "uint64"));

%!test
%! ## Accuracy where psi (2, x) is finite (it overflows below about 1e-101).
%! ## The series from 8 on is good to some 1e-11; psi is the better one there.
%! x = [logspace(-100, 100, 20001), linspace(1e-4, 30, 30001)];
%! assert (tetragamma (x), psi (2, x), -1e-10);

%!test
%! ## Negative non-integers, against the reflection formula over psi (2, 1 - x),
%! ## measured against the size of its two terms (they cancel near the zeros).
%! x = -linspace (0.005, 40.995, 8200);
%! x = x(x != fix (x));
%! a = psi (2, 1 - x);
%! c = 2 * pi ^ 3 * cos (pi * x) ./ sin (pi * x) .^ 3;
%! assert (abs (tetragamma (x) - (a - c)) ./ (abs (a) + abs (c)) < 1e-10);

%!assert (tetragamma (1), -2 * 1.2020569031595942854, -1e-12)
%!assert (tetragamma (0.5), -14 * 1.2020569031595942854, -1e-12)
%!assert (tetragamma (-0.25), 128 + 2 * pi^3 - 56 * 1.2020569031595942854, -1e-12)
%!assert (tetragamma (-0.25) > 0)
%!assert (tetragamma (-0.5), 16 - 14 * 1.2020569031595942854, -1e-12)
%!assert (tetragamma (-0.5) < 0)
%!assert (tetragamma ([0 -2 -Inf NaN]), [-Inf -Inf NaN NaN])
%!assert (tetragamma ([-0 -1 -1e300 realmin / 2^52]), [-Inf -Inf -Inf -Inf])
%!assert (tetragamma (Inf), 0)

%!test elementwise_checks (@tetragamma);

%!error <Usage: x = tetragamma\(n\)> tetragamma ()
%!error <Usage: x = tetragamma\(n\)> tetragamma (1, 2)
%!error <Usage: x = tetragamma\(n\)> [a, b] = tetragamma (1)
