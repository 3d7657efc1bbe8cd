## -*- texinfo -*-
## @deftypefn {} {@var{r} =} aliascheck (@var{a}, @var{b})
## 1 when @var{a} and @var{b} use one and the same data buffer, else 0.
##
## MATLAB and Octave share the storage of a variable with its copies until
## one of them is written: after @code{y = x}, @code{aliascheck (x, y)} is 1, and an
## in-place write into one (see @code{pairstore}) shows in the other.  Arrays
## that Octave keeps in a compact form (ranges such as @code{1:5}) are handed
## over as fresh copies and so never share.
## @seealso{pairstore}
## @end deftypefn
