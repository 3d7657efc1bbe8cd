## -*- texinfo -*-
## @deftypefn {} {@var{r} =} successdraw (@var{p}, @var{n})
## Binomial draws: successes in @var{n} trials of probability @var{p}.
##
## One draw for each element: @var{p} and @var{n} have the same dimensions (trailing dimensions of length
## 1 do not matter), or one of them has a single element, which is paired
## with every element of the other.  The result has the dimensions of @var{p}
## when @var{n} has one element and those of @var{n} otherwise, and the class
## of @var{n}, which may be any numeric class: double, single, int8, uint8,
## int16, uint16, int32, uint32, int64 or uint64.  A double or single @var{n}
## must hold whole numbers from 0 to 2^64 - 1; integer counts are taken as
## they are.  An empty @var{p} pairs only with an @var{n} of at most one
## element.
##
## @var{p} may be of any numeric class (real part only); its values are passed
## to the generator as they are (see @code{drawstate}: outside 0 to 1 a draw
## is 0 for p <= 0 or NaN and @var{n} for p >= 1).  Draws are made in storage
## order of the result, one per element, so a seed set by @code{drawstate}
## repeats them.  Sparse arguments are refused.
## @seealso{urncounts, shapedraw, drawstate, binornd}
## @end deftypefn
