## -*- texinfo -*-
## @deftypefn {} {@var{x} =} backsubst (@var{T}, @var{b})
## Back substitution: solve @code{@var{T} * @var{x} = @var{b}}, @var{T} upper triangular.
##
## Every column of @var{b} is solved at once.  Only the upper triangle of the square double matrix @var{T}, the diagonal
## included, is read; whatever lies below the diagonal is ignored.  @var{b} has
## as many rows as @var{T}, and @var{x} is a real double matrix of the size of
## @var{b}.  Arguments, refusals and the BLAS call are those of
## @code{fwdsubst}, with the upper triangle in place of the lower.
## @seealso{fwdsubst, mldivide}
## @end deftypefn
