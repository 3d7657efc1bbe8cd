function B = xtilecopy(A, varargin)
%XTILECOPY  The tilings that the tilecopy module hands back to the host.
%   B = xtilecopy(A, M)
%   B = xtilecopy(A, [M N ...])
%   B = xtilecopy(A, M, N, ...)
%
%   The tilecopy module calls xtilecopy, with the caller's own arguments,
%   for every A that it does not tile itself: char, logical, cell, struct,
%   sparse, or any other class. xtilecopy reads the counts exactly as the
%   module does, so that one input gives one answer whatever its size and
%   class: a single size argument gives as many counts as it has columns,
%   one count standing for two; several give all their elements, in order.
%   double and single counts are truncated toward zero (NaN and Inf give 0,
%   a negative count wraps to 2^64 plus the count); int8, int16 and int32
%   counts are sign-extended to 64 bits and taken as unsigned; uint8,
%   uint16 and uint32 counts are taken as they are; only the real part is
%   read. Other classes and sparse size arguments are refused with the
%   module's messages, as the module shows them. The result is repmat's for
%   these exact counts.
%
%   A result with a dimension, or with more elements, than 2^53 - 1 (the
%   largest count that the host's double arithmetic holds exactly) is
%   refused before anything is made, with the module's message for a result
%   too large.
%
%   This file is written in the language that MATLAB and Octave share.
%
%   See also TILECOPY, REPMAT.
if nargin < 2
  refuse('Usage: tilecopy(A, [M N ...])');
end
if nargin == 2
  v = varargin{1};
  shape = size(v);
  n = prod(shape(2:end));  % the column count, as the module takes it
  refuse_unless_size_argument(v, n);
  r = counts_of(v, n);
  if n == 1
    r = [r r];  % one count: a square tiling
  end
else
  for j = 1:numel(varargin)
    refuse_unless_size_argument(varargin{j}, numel(varargin{j}));
  end
  r = zeros(1, 0, 'uint64');
  for j = 1:numel(varargin)
    r = [r counts_of(varargin{j}, numel(varargin{j}))]; %#ok<AGROW>
  end
end

s = size(A);
d = max(numel(s), numel(r));
s(end+1:d) = 1;
r(end+1:d) = 1;
% Where A has no extent the result has none, whatever the count (so repmat is
% never asked for a huge count of nothing); every other dimension of the
% result is its count times A's.
r(s == 0) = 0;
t = double(r) .* s;
limit = 2^53;
if any(r >= uint64(limit)) || any(t >= limit) || prod(t(t > 0)) >= limit
  refuse('Requested array exceeds the maximum possible variable size.');
end
counts = num2cell(double(r));  % each count an argument of its own, as repmat(A, m, n) is called
B = repmat(A, counts{:});
end

% Ends the call with the message as the module's refusals read: Octave puts
% the module's name before them, MATLAB shows it apart.
function refuse(message)
if exist('OCTAVE_VERSION', 'builtin')
  message = ['tilecopy: ' message];
end
error('%s', message);
end

% Refuses a size argument v that cannot give n counts, in the module's order:
% a class it does not read, a sparse argument, one with fewer than n elements.
function refuse_unless_size_argument(v, n)
size_classes = {'double', 'single', 'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32'};
if ~any(strcmp(class(v), size_classes))
  refuse('Unknown type in size argument(s) to tilecopy.');
end
if issparse(v)
  refuse('Sparse size argument(s) to tilecopy are not supported.');
end
if n > numel(v)
  refuse('Size argument to tilecopy has columns but no rows.');
end
end

% The first n elements of the size argument v as unsigned 64-bit counts (a
% row), converted as the module converts them.
function r = counts_of(v, n)
x = double(real(v(1:n)));
x = reshape(x, 1, n);
r = zeros(1, n, 'uint64');
if isa(v, 'double') || isa(v, 'single')
  % truncated toward zero; single values convert alike, since 2^63 and
  % 2^64 are the same in single precision
  x = fix(x);
  whole = x >= 0 & x < 2^64;
  r(whole) = uint64(x(whole));
  wrapped = x < 0 & x > -2^63;
  r(wrapped) = intmax('uint64') - uint64(-x(wrapped)) + uint64(1);
  r(x <= -2^63) = uint64(2^63);
  % NaN, +Inf and values of 2^64 or more stay 0
elseif isa(v, 'int8') || isa(v, 'int16') || isa(v, 'int32')
  whole = x >= 0;
  r(whole) = uint64(x(whole));
  r(~whole) = intmax('uint64') - uint64(-x(~whole)) + uint64(1);
else
  r = uint64(x);
end
end
