## -*- texinfo -*-
## @deftypefn {} {} pairstore (p, q, P, Q, z, lbfgs_end)
## Store one pair of columns into the two history matrices of an L-BFGS
## optimiser, in place.
##
## Writes the first @code{rows (P)} elements of @code{p} into column
## @code{lbfgs_end} of @code{P}, and those of @code{q} into the same column of
## @code{Q}, inside the caller's own arrays: nothing is copied but the one column
## of each, whatever the number of columns, and nothing is returned.  @code{z} is
## read and its value not used; further arguments are ignored.
##
## Every variable that shares the storage of @code{P} or @code{Q} (a copy made by
## @code{P2 = P} and not written since) sees the new values as well.  When
## @code{P} and @code{Q} share storage, the column holds @code{p}.
##
## @code{P} and @code{Q} are real dense double matrices with the same number of
## rows; @code{p} and @code{q} are dense double arrays with at least
## @code{rows (P)} elements; @code{lbfgs_end} is an int32 scalar between 1 and
## the number of columns of both.  Anything else is refused before anything is
## written.  A range (such as @code{1:5}) given as @code{P} or @code{Q} is handed
## over as a copy, so the write does not reach the variable.
## @seealso{aliascheck}
## @end deftypefn
