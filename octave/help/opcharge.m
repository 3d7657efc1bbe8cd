## -*- texinfo -*-
## @deftypefn {} {} opcharge (@var{count})
## Add @var{count} operations to the global counter @code{flopcount}.
##
## The first element of the global variable @code{flopcount}, a running total
## of floating-point operations, grows by the count; its other
## elements, an imaginary part and its shape stay as they are.  Without a
## global @code{flopcount}, or with one that is empty or not a full double
## array, nothing happens.  Declare and reset the counter in your own code:
##
## @example
## global flopcount
## flopcount = 0;
## opcharge (2 * n^3 / 3);
## @end example
##
## @var{count} is one value of any numeric class (or logical or char), read in
## its own class.  It is truncated toward zero and taken modulo 2^32: counts
## from 0 to 4294967295 are charged with their fraction dropped, -1 charges
## 4294967295, 2^32 + 3 charges 3, and NaN, Inf and values of magnitude 2^63
## or more charge 0.
## @end deftypefn
