## -*- texinfo -*-
## @deftypefn  {} {@var{x} =} logfact (@var{n})
## @deftypefnx {} {@var{x} =} logfact (@var{n}, @var{d})
## Natural logarithm of the gamma function of every element of @var{n}.
##
## @code{logfact (@var{n})} is log(Gamma(n)) for n > 0, by a six-term Lanczos
## series: Inf at 0, NaN for every negative n (there is no reflection), and NaN
## and Inf passed through.  The result is a double array of the shape of
## @var{n}.
##
## @code{logfact (@var{n}, @var{d})} is the multivariate log-gamma function of
## dimension @var{d}, d(d-1)/4*log(pi) + sum over j = 0 .. ceil(d)-1 of
## logfact(n - j/2).  @var{d} is a scalar, at most 2147483647.
## A call costs numel (n) * ceil (d) terms, fewer where a sum is NaN or +Inf for good.
##
## @var{n} may be of any numeric class (read in its own class, real part only)
## and full, or sparse with every element stored.
## @seealso{gammaln}
## @end deftypefn
