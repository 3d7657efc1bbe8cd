## trigamma inside Octave: bits against a step-by-step evaluation, accuracy
## against psi (1, x), special values, shapes, classes, sparse inputs, messages.

%!function y = series (t, sum)
%!  r = 1 ./ (t .* t);
%!  p = (0.07575757575757576 * r) + -0.03333333333333333;
%!  p = p .* r;
%!  p = p + 0.023809523809523808;
%!  p = p .* r;
%!  p = p + -0.03333333333333333;
%!  p = p .* r;
%!  p = p + 0.16666666666666666;
%!  p = p .* r;
%!  p = p + 1;
%!  p = p ./ t;
%!  p = p + 0.5 * r;
%!  y = sum + p;
%!endfunction

%!function y = reflect (x, t)
%!  P = 3.141592653589793;
%!  s = sin (-P * x);
%!  b = P ./ s;
%!  y = b .* b - t;
%!endfunction

%!test
%! ## Bit for bit against the evaluation stage by stage.
%! f.pole = Inf;
%! f.small = @(s) s * -2.4041138063191885 + (1 ./ (s .* s) + 1.6449340668482264);
%! f.term = @(z) 1 ./ (z .* z);
%! f.series = @series;
%! f.reflect = @reflect;
%! x = polygamma_arguments ();
%! assert (typecast (trigamma (x), "uint64"), typecast (polygamma_stepwise (x, f), "uint64"));

%!test
%! ## Accuracy where psi (1, x) is finite (it overflows below about 1e-152).
%! x = [logspace(-150, 150, 30001), linspace(1e-4, 30, 30001)];
%! assert (trigamma (x), psi (1, x), -1e-11);

%!test
%! ## Negative non-integers, against the reflection formula over psi (1, 1 - x).
%! x = -linspace (0.005, 40.995, 8200);
%! x = x(x != fix (x));
%! assert (trigamma (x), pi ^ 2 ./ sin (pi * x) .^ 2 - psi (1, 1 - x), -1e-11);

%!assert (trigamma ([1 0.5]), [pi^2/6 pi^2/2], -1e-12)
%!assert (trigamma (-0.25), 16 + pi^2 - 8 * 0.915965594177219015, -1e-12)
%!assert (trigamma ([0 -2 -Inf NaN]), [Inf Inf NaN NaN])
%!assert (trigamma ([-0 -1 -1e300 realmin / 2^52]), [Inf Inf Inf Inf])
%!assert (trigamma (Inf), 0)

%!test elementwise_checks (@trigamma);

%!error <Usage: x = trigamma\(n\)> trigamma ()
%!error <Usage: x = trigamma\(n\)> trigamma (1, 2)
%!error <Usage: x = trigamma\(n\)> [a, b] = trigamma (1)
