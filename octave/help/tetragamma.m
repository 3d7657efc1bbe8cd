## -*- texinfo -*-
## @deftypefn {} {@var{x} =} tetragamma (@var{n})
## Tetragamma function of every element.
##
## The third derivative of log(Gamma) of every element of @var{n}: psi''(n) = -2 sum over k >= 0 of 1/(n+k)^3.
##
## Positive n are brought up to 8 by the recurrence psi''(n) = psi''(n+1) -
## 2/n^3 and finished by the asymptotic series; n <= 1e-4 takes the series
## -2/n^3 - 2 zeta(3) + 6 zeta(4) n.  Negative non-integers are reflected:
## psi''(n) = psi''(1-n) - 2 pi^3 cos(pi n)/sin^3(pi n).  At the poles (0, -0
## and the negative integers) the result is -Inf; tetragamma(Inf) is 0; -Inf
## and NaN give NaN.
##
## The result is a double array of the shape of @var{n}.  @var{n} may be of any
## numeric class (read in its own class, real part only) and full, or sparse
## with every element stored.
## @seealso{trigamma, psi}
## @end deftypefn
