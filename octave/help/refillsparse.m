## -*- texinfo -*-
## @deftypefn {} {@var{s2} =} refillsparse (@var{s}, @var{v})
## A sparse matrix with the pattern of @var{s} and the values of @var{v}.
##
## The k-th stored element of @var{s2}, in storage (column-major) order, takes
## @code{v(k)}.  @var{s} is a sparse double matrix, @var{v} a full double array
## of any shape with exactly @code{nnz (s)} elements.  The pattern is taken
## over as it stands: a zero in @var{v} is kept as a stored zero.  @var{s2} is
## complex exactly when @var{v} is; the values of @var{s} are not read.
##
## With @code{[i, j] = find (s)}, @code{refillsparse (s, v)} equals
## @code{sparse (i, j, v, size (s, 1), size (s, 2))} for non-zero @var{v}, without
## sorting anything.
## @seealso{sparse, find, spfun}
## @end deftypefn
