## -*- texinfo -*-
## @deftypefn {} {@var{x} =} shapedraw (@var{a})
## Gamma draws of shape @var{a} and scale 1.
##
## One variate of shape @var{a}(k) for every element of @var{a}, in storage
## order.  @var{x} is a double array of the dimensions of @var{a}.  @var{a} may be of
## any numeric class (real part only).  A shape of 0 gives 0, +Inf gives Inf,
## and a negative or NaN shape gives NaN.  Sparse @var{a} is refused.
## @seealso{successdraw, urncounts, drawstate, randg}
## @end deftypefn
