## -*- texinfo -*-
## @deftypefn {} {@var{B} =} xtilecopy (@var{A}, @dots{})
## The host-level side of @code{tilecopy}: called by the tilecopy module, with
## the caller's own arguments and output count, for every @var{A} that it does
## not tile itself (char, logical, cell, struct, sparse, or any other class).
## It answers with Octave's own @code{repmat}.
## @seealso{tilecopy, repmat}
## @end deftypefn
function varargout = xtilecopy (varargin)
  [varargout{1:max (nargout, 1)}] = repmat (varargin{:});
endfunction
