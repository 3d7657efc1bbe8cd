## y = polygamma_stepwise (x, f)
## trigamma or tetragamma of every element of x, evaluated stage by stage with
## one rounded operation per step, as an independent reference for the bits.
## f gives the parts that differ between the two functions:
##   f.pole          the value at the poles;
##   f.small (s)     the series for 0 < s <= 0.0001;
##   f.term (z)      the term that the upward recurrence adds while z < 8;
##   f.series (t)    the asymptotic series at t >= 8;
##   f.reflect (x, t) the value at a negative non-integer x, given t, the
##                   function's value at 1 - x.
function y = polygamma_stepwise (x, f)
  y = zeros (size (x));
  undefined = x == -Inf | isnan (x);
  pole = ! undefined & x <= 0 & floor (x) == x;
  reflect = ! undefined & ! pole & x < 0;
  z = x;
  z(reflect) = 1 - x(reflect);
  small = ! undefined & ! pole & z > 0 & z <= 0.0001;
  rest = ! undefined & ! pole & z > 0.0001;
  y(small) = f.small (z(small));
  sum = zeros (size (x));
  up = rest & z < 8;
  while (any (up))
    sum(up) = sum(up) + f.term (z(up));
    z(up) = z(up) + 1;
    up = rest & z < 8;
  endwhile
  y(rest) = f.series (z(rest), sum(rest));
  y(reflect) = f.reflect (x(reflect), y(reflect));
  y(pole) = f.pole;
  y(undefined) = NaN;
endfunction
