## -*- texinfo -*-
## @deftypefn {} {@var{x} =} fwdsubst (@var{T}, @var{b})
## Forward substitution: solve @code{@var{T} * @var{x} = @var{b}}, @var{T} lower triangular.
##
## Every column of @var{b} is solved at once.  @var{T} is a square double matrix of order m; only its lower triangle, the
## diagonal included, is read, and whatever lies above the diagonal is
## ignored.  @var{b} is a double matrix of m rows and n columns.  @var{x} is a
## real m-by-n double matrix whose column j solves T * x_j = b_j.  Imaginary
## parts are ignored.  A zero on the diagonal is not reported: the solution
## then holds Inf or NaN.
##
## The solve is one call of the BLAS routine dtrsm with 64-bit integers: in
## Octave that of OpenBLAS (libopenblas64), in MATLAB its own.  Sparse and N-d arguments, arguments of another
## class than double, and a @var{b} whose row count differs from m are refused.
## @seealso{backsubst, mldivide}
## @end deftypefn
