## -*- texinfo -*-
## @deftypefn {} {} pairstore (p, q, P, Q, z, lbfgs_end)
## Store one column of the two L-BFGS history matrices, in place.
##
## Writes the first @code{size (P, 1)} elements of @code{p} into column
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
## @code{size (P, 1)} elements; @code{lbfgs_end} is an int32 array whose first
## element, between 1 and the number of columns of both, is the column (any
## further elements are not read).  Anything else is refused before anything is
## written.
##
## Octave holds some double matrices in forms of their own: a diagonal matrix
## (@code{eye (n)}), a permutation matrix (@code{[~, ~, P] = lu (A)}), a range
## (@code{1:5}) or a lazy index (the indices that @code{sort} and @code{find}
## give).  A module only ever sees a converted copy of those, so a write would
## be lost: they are refused as @code{P} or @code{Q}, with the name of the form.
## Write @code{P = full (P)} first.  Where a setting turns such a form off
## (@code{optimize_diagonal_matrix (false)}, @code{optimize_permutation_matrix
## (false)}, @code{optimize_range (false)}), Octave holds those values as full
## matrices, which take the write.
##
## Because the write goes into the storage the caller passed, two habits of
## Octave code reach further than they seem:
##
## @itemize
## @item
## A matrix written out in the code (@code{P = 0} or @code{P = [1 2; 3 4]})
## shares its storage with that constant of the program, so the write changes
## the constant itself.  In a function,
## @code{for i = 1:3, P = 0; b(i) = P; pairstore (7, 8, P, 0, 0, int32 (1)); end}
## gives @code{b = [0 7 7]}.  Make the history matrices with @code{zeros}
## (@code{P = zeros (n, m)}), never from a written-out constant.
##
## @item
## A run of whole columns of a variable taken with a range and passed as
## @code{P} or @code{Q}, such as @code{X(:, 2:3)} or @code{X(:, k:end)}, shares
## the storage of @code{X} while Octave holds the range as a range (unless
## @code{optimize_range (false)} is set): the write lands in @code{X} itself,
## and so it does through a variable made from such a part
## (@code{Y = X(:, 2:3)}) and not written since.  Every other part, such as
## @code{X(1, :)} or @code{X(:, [2 3])} (what @code{X(:, j:k)} is with
## @code{optimize_range (false)}), is a copy: the write lands in the copy only
## (in @code{Y}, and for a part passed as it is, nowhere).  Pass whole
## variables.
## @end itemize
## @seealso{aliascheck}
## @end deftypefn
