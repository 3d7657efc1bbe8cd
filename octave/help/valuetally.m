## -*- texinfo -*-
## @deftypefn  {} {@var{h} =} valuetally (@var{x})
## @deftypefnx {} {@var{h} =} valuetally (@var{x}, @var{n})
## Count how often each value 1 @dots{} @var{n} occurs in @var{x}.
##
## @var{h} is a 1-by-@var{n} double row: @code{h(v)} is the number of elements
## of @var{x} whose value is @var{v}.  Without @var{n}, @var{n} is the largest
## value in @var{x} (an empty @var{x} gives a 1-by-0 row).
##
## @var{x} is a full array of any numeric class; only its real part is read.
## Floating-point values count at their integer part (2.9 counts as 2); a
## value below 1, NaN, Inf, or above @var{n} is refused with "value out of
## bounds".  A negative integer element cannot be counted either.
##
## @var{n} is a scalar of any numeric class (read in its own class, a
## fractional value at its integer part; NaN gives 0), logical or char.
##
## For positive integers @var{x}, @code{valuetally (x, n)} equals
## @code{accumarray (x(:), 1, [n 1])'}.
## @seealso{accumarray, histc}
## @end deftypefn
