## -*- texinfo -*-
## @deftypefn {} {@var{h} =} urncounts (@var{p}, @var{n})
## Multinomial counts, one column of draws for each column of @var{p}.
##
## Each column of @var{p} is a distribution over the
## categories of its rows, and column j of @var{h} tells how many of @var{n}
## trials fell into each category of column j of @var{p}.
##
## @var{h} is a double matrix with the rows of @var{p} and one column for each
## column of @var{p} (the product of every dimension after the first).  Each
## column of @var{h} sums to @var{n}.  A column is drawn as a chain of binomial
## draws, category 1 to K-1 in turn, category k with its probability divided
## by the mass that the earlier categories left (1 minus their probabilities);
## the last category takes every trial not yet placed.  When a column's mass
## is used up exactly, the later categories receive 0.
##
## @var{n} is a single value of any numeric class, truncated toward zero to a
## whole count (NaN counts as 0).  @var{p} may be of any numeric class (real
## part only; a column is expected to sum to 1).  Sparse @var{p} is refused.
## @seealso{successdraw, drawstate, mnrnd}
## @end deftypefn
