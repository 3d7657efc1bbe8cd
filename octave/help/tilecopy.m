## -*- texinfo -*-
## @deftypefn  {} {@var{B} =} tilecopy (@var{A}, @var{m})
## @deftypefnx {} {@var{B} =} tilecopy (@var{A}, [@var{m} @var{n} @dots{}])
## @deftypefnx {} {@var{B} =} tilecopy (@var{A}, @var{m}, @var{n}, @dots{})
## Replicate @var{A} along each dimension.
##
## @var{B} holds @var{A} repeated @var{m} times along the
## first dimension, @var{n} times along the second, and so on.
##
## @code{tilecopy (@var{A}, @var{m})} with a scalar (or a column) @var{m} is an
## @var{m}-by-@var{m} tiling, from the first element of @var{m}.  With a
## single size argument @var{v}, the counts are the first @code{size (@var{v}, 2)}
## elements of @var{v}; with two or more size arguments, every element of
## every argument, in order.  Dimensions beyond the counts given repeat once;
## counts beyond the dimensions of @var{A} add trailing dimensions.
##
## Counts may be double or single (truncated toward zero; NaN gives 0 and so
## an empty result; negative values wrap to huge counts and are refused) or
## int8, uint8, int16, uint16, int32, uint32; only their real part is read.
## Other classes, and sparse size arguments, are refused.  A result whose size
## does not fit, or that cannot be allocated, is refused before it is made.
##
## Full numeric @var{A} of every class, real or complex, is copied byte for
## byte; @var{B} has its class and complexity.  Every other @var{A} (char,
## logical, cell, struct, sparse) goes with the same arguments to
## @code{xtilecopy}, which reads the counts as above and tiles with
## @code{repmat}.  In Octave a char or logical @var{A} whose counts are whole
## numbers (one row, or scalars) and whose result is large is copied byte for
## byte here too.  Either way one input gives one answer.
## @seealso{repmat, xtilecopy}
## @end deftypefn
