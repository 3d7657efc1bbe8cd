## -*- texinfo -*-
## @deftypefn {} {@var{x} =} trigamma (@var{n})
## Trigamma function of every element.
##
## The second derivative of log(Gamma) of every element of @var{n}: psi'(n) = sum over k >= 0 of 1/(n+k)^2.
##
## Positive n are brought up to 8 by the recurrence psi'(n) = psi'(n+1) +
## 1/n^2 and finished by the asymptotic series; n <= 1e-4 takes the series
## 1/n^2 + zeta(2) - 2 zeta(3) n.  Negative non-integers are reflected:
## psi'(n) = pi^2/sin^2(pi n) - psi'(1-n).  At the poles (0, -0 and the
## negative integers) the result is Inf; trigamma(Inf) is 0; -Inf and NaN give
## NaN.
##
## The result is a double array of the shape of @var{n}.  @var{n} may be of any
## numeric class (read in its own class, real part only) and full, or sparse
## with every element stored.
## @seealso{tetragamma, psi}
## @end deftypefn
