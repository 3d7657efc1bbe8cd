## -*- texinfo -*-
## @deftypefn {} {@var{B} =} xtilecopy (@var{A}, @dots{})
## The host-level side of @code{tilecopy}: called by the tilecopy module, with
## the caller's own arguments and output count, for every @var{A} that it does
## not tile itself (char, logical, cell, struct, sparse, or any other class).
## It answers with Octave's own @code{repmat}, once it has made sure that the
## result can be counted: counts whose tiling has more elements, or a longer
## dimension, than Octave's index type can hold are refused (identifier
## @code{Octave:bad-alloc}, as Octave's own), since @code{repmat} would wrap
## them around into a wrong size.
## @seealso{tilecopy, repmat}
## @end deftypefn
function varargout = xtilecopy (varargin)
  if (nargin >= 2 && too_large_to_index (varargin{:}))
    ## the identifier Octave gives this message, which callers may catch by
    error ("Octave:bad-alloc", "out of memory or dimension too large for Octave's index type");
  endif
  [varargout{1:max (nargout, 1)}] = repmat (varargin{:});
endfunction

## True when every count is a real number and the tiled array would have a
## dimension or an element count beyond sizemax.  Counts of other kinds are
## left to repmat, which refuses them with its own messages.
function too_large = too_large_to_index (A, varargin)
  too_large = false;
  counts = [];
  for k = 1:numel (varargin)
    c = varargin{k};
    if (! ((isnumeric (c) || islogical (c)) && isreal (c)))
      return;
    endif
    counts = [counts, double(c(:)).'];  # each in double: no saturation in a mixed list
  endfor
  if (numel (varargin) == 1 && isscalar (counts))
    counts = [counts, counts];  # one count tiles both dimensions
  endif
  dims = size (A);
  n = max (numel (dims), numel (counts));
  dims(end+1:n) = 1;
  counts(end+1:n) = 1;
  dims = dims .* max (counts, 0);  # repmat takes negative counts as 0
  limit = double (sizemax ());  # 2^63 - 1, which rounds up to 2^63 in double
  too_large = any (dims >= limit) || (all (dims > 0) && prod (dims) >= limit);
endfunction
