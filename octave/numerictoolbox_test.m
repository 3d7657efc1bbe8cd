%NUMERICTOOLBOX_TEST  Script-based tests of every command of the toolbox.
%   In MATLAB, runtests('numerictoolbox_test') runs each section below as a
%   test of its own; in Octave (and in MATLAB), numerictoolbox_test runs the
%   sections from top to bottom and stops at the first failed assert. Each
%   section sets up what it uses, since a test sees no variable of another.
%
%   This file is written in the language that MATLAB and Octave share.

%% logfact
n = [1 2 3 5 10 20];
assert(max(abs(logfact(n) - log(factorial(n - 1))) ./ max(1, log(factorial(n - 1)))) < 1e-12, ...
       'logfact of whole numbers is the log of a factorial');
assert(abs(logfact(0.5) - log(sqrt(pi))) < 1e-13, 'logfact(0.5) is log(sqrt(pi))');
x = logfact([0 -1 NaN Inf]);
assert(isequal(x(1), Inf) && isnan(x(2)) && isnan(x(3)) && isequal(x(4), Inf), 'logfact at 0, -1, NaN, Inf');
assert(isequal(size(logfact(ones(2, 3, 2))), [2 3 2]) && isa(logfact(single(5)), 'double'), ...
       'logfact keeps the shape and gives doubles');
assert(isequal(logfact(int8([5 7])), logfact([5 7])) && isequal(logfact(single(2.5)), logfact(2.5)), ...
       'logfact reads every class');
terms = 0.25 * 2 * 3 * log(pi) + logfact(5) + logfact(4.5) + logfact(4);
assert(abs(logfact(5, 3) - terms) < 1e-12 * terms, 'logfact(n, d) is the multivariate log-gamma');

%% trigamma
assert(abs(trigamma(1) - pi^2 / 6) < 1e-11 && abs(trigamma(0.5) - pi^2 / 2) < 1e-11, 'trigamma(1), trigamma(0.5)');
x = [0.3 1.7 4 25 300];
assert(max(abs(trigamma(x) - trigamma(x + 1) - 1 ./ x.^2) ./ trigamma(x)) < 1e-13, 'trigamma recurrence');
assert(abs(trigamma(-0.25) - (16 + pi^2 - 8 * 0.915965594177219)) < 1e-11, 'trigamma by reflection');
x = trigamma([0 -2 -Inf NaN Inf]);
assert(isequal(x([1 2 5]), [Inf Inf 0]) && all(isnan(x([3 4]))), 'trigamma at its poles and beyond');

%% tetragamma
zeta3 = 1.2020569031595943;
assert(abs(tetragamma(1) + 2 * zeta3) < 1e-11, 'tetragamma(1) is -2 zeta(3)');
x = [0.3 1.7 4 25 300];
assert(max(abs(tetragamma(x + 1) - tetragamma(x) - 2 ./ x.^3) ./ abs(tetragamma(x))) < 1e-12, ...
       'tetragamma recurrence');
x = tetragamma([0 -2 -Inf NaN Inf]);
assert(isequal(x([1 2 5]), [-Inf -Inf 0]) && all(isnan(x([3 4]))), 'tetragamma at its poles and beyond');

%% successdraw
drawstate([1 2 3]);
r = successdraw(rand(3, 4), int16(50));
assert(isa(r, 'int16') && isequal(size(r), [3 4]) && all(r(:) >= 0 & r(:) <= 50), ...
       'successdraw: class of n, shape of p, 0 to n successes');
assert(isequal(successdraw([0 1 1 0], [7 8 9 10]), [0 8 9 0]), 'successdraw at p = 0 and p = 1');
r = successdraw(0.3 * ones(1, 1e5), 50);
assert(isa(r, 'double') && all(r == fix(r)) && abs(mean(r) - 15) < 0.1, 'successdraw: whole draws of mean n p');
assert(isequal(size(successdraw(0.5, uint8(ones(2, 5)))), [2 5]), 'successdraw: the shape of n when p is one');

%% urncounts
drawstate([1 2 3]);
h = urncounts(repmat([0.2; 0.3; 0.5], 1, 1000), 100);
assert(isequal(size(h), [3 1000]) && all(sum(h) == 100) && all(h(:) == fix(h(:))), ...
       'urncounts: a column of whole counts for each column, each summing to n');
assert(max(abs(mean(h, 2) - [20; 30; 50])) < 1, 'urncounts: the mean counts are n p');
assert(isequal(urncounts([0.5 1; 0.5 0; 0 0], 8) >= 0, true(3, 2)) && ...
       isequal(urncounts([1; 0; 0], 8), [8; 0; 0]), 'urncounts: a category of probability 0 gets nothing');

%% shapedraw
drawstate([1 2 3]);
x = shapedraw(2.5 * ones(1, 1e5));
assert(all(x > 0) && abs(mean(x) - 2.5) < 0.05 && abs(var(x) - 2.5) < 0.1, 'shapedraw: mean and variance a');
x = shapedraw([0 Inf -1 NaN]);
assert(x(1) == 0 && x(2) == Inf && all(isnan(x(3:4))), 'shapedraw at 0, Inf, a negative shape and NaN');
assert(isequal(size(shapedraw(ones(2, 3, 4))), [2 3 4]), 'shapedraw keeps the shape');

%% drawstate
seed = drawstate([5 6 7]);
assert(isequal(seed, [5; 6; 7]) && isequal(drawstate(), [5; 6; 7]), 'drawstate sets and reads three numbers');
p = [0.1 0.5 0.9];
a = {successdraw(p, 1000), shapedraw([0.5 1 5]), urncounts([0.5; 0.5], 10)};
drawstate(seed);
b = {successdraw(p, 1000), shapedraw([0.5 1 5]), urncounts([0.5; 0.5], 10)};
assert(isequal(a, b), 'a seed given back repeats the draws of every sampler');
d = drawstate(0);
assert(isequal(d, drawstate()) && isequal(drawstate(int8([5 6 7])), [5; 6; 7]), ...
       'drawstate(0) resets; a seed of any class');

%% tilecopy
A = [1 2; 3 4];
assert(isequal(tilecopy(A, 2, 3), repmat(A, 2, 3)) && isequal(tilecopy(A, 3), repmat(A, 3, 3)), ...
       'tilecopy is repmat for scalar counts');
Z = int16(A) + 0;
assert(isequal(tilecopy(Z, [1 1 4]), repmat(Z, [1 1 4])) && isa(tilecopy(Z, 2), 'int16'), ...
       'tilecopy keeps the class and adds trailing dimensions');
C = A + 1i * A;
assert(isequal(tilecopy(C, [2 2 2]), repmat(C, [2 2 2])), 'tilecopy tiles both parts of a complex array');
assert(isequal(size(tilecopy(A, [2; 3])), [4 4]) && isequal(tilecopy(A, []), A) && ...
       isequal(size(tilecopy(A, 2.9, NaN)), [4 0]), 'tilecopy reads counts as its help says');
assert(isequal(tilecopy({1, 'a'}, 2, 1), repmat({1, 'a'}, 2, 1)) && ...
       isequal(tilecopy(sparse([1 0 2]), 2, 2), repmat(sparse([1 0 2]), 2, 2)) && ...
       isequal(tilecopy('abc', int8(100), int8(100)), repmat('abc', 100, 100)), ...
       'tilecopy hands other arrays to xtilecopy, which reads counts alike');
refused = '';
try
  tilecopy(A, int64(2));
catch err
  refused = err.message;
end
assert(~isempty(strfind(refused, 'Unknown type in size argument(s) to tilecopy.')), 'tilecopy refuses int64 counts');

%% valuetally
x = [1 2 2 5 3 2];
assert(isequal(valuetally(x), accumarray(x', 1)') && isequal(valuetally(int8(x), 7), [1 3 1 0 1 0 0]), ...
       'valuetally is a histogram of 1 to n');
x = floor(rand(1, 1e5) * 300) + 1;
assert(isequal(valuetally(uint16(x), 300), accumarray(x', 1, [300 1])'), 'valuetally of 1e5 values');
assert(isequal(valuetally([2.9 1.1]), [1 1]) && isequal(size(valuetally(zeros(1, 0))), [1 0]), ...
       'valuetally counts at the integer part; empty x');
refused = '';
try
  valuetally(x, 3);
catch err
  refused = err.message;
end
assert(~isempty(strfind(refused, 'value out of bounds')), 'valuetally refuses a value above n');

%% refillsparse
s = sparse([1 3 2 1], [1 1 2 3], [4 5 6 7], 3, 3);
[i, j] = find(s);
v = [10 20 30 40];
assert(isequal(refillsparse(s, v), sparse(i, j, v, 3, 3)), 'refillsparse takes the pattern of s and the values v');
assert(nnz(refillsparse(s, [0 1 0 1])) == 4, 'refillsparse keeps a zero of v as a stored zero');

%% aliascheck
x = rand(3);
y = x;
assert(aliascheck(x, y) == 1 && aliascheck(x, x + 0) == 0 && aliascheck(x, rand(3)) == 0, ...
       'aliascheck: 1 for a shared buffer only');

%% pairstore
P = zeros(2, 3);
Q = ones(2, 3);
pairstore([1; 2], [3; 4], P, Q, 0, int32(2));
assert(isequal(P, [0 1 0; 0 2 0]) && isequal(Q, [1 3 1; 1 4 1]), 'pairstore writes one column of P and Q in place');

%% fwdsubst
T = [2 0 0; 1 4 0; -1 3 5];
b = [2 1; 9 0; 4 2];
assert(max(max(abs(fwdsubst(T, b) - T \ b))) < 1e-14, 'fwdsubst solves T x = b');
assert(isequal(fwdsubst(T + triu(NaN(3), 1), b), fwdsubst(T, b)), 'fwdsubst reads the lower triangle only');

%% backsubst
T = [2 1 -1; 0 4 3; 0 0 5];
b = [2 1; 9 0; 4 2];
assert(max(max(abs(backsubst(T, b) - T \ b))) < 1e-14, 'backsubst solves T x = b');
assert(isequal(backsubst(T + tril(NaN(3), -1), b), backsubst(T, b)), 'backsubst reads the upper triangle only');

%% opcharge
global flopcount
flopcount = 10;
opcharge(5);
opcharge(2.9);
assert(flopcount == 17, 'opcharge adds whole counts to flopcount');
opcharge(-1);
assert(flopcount == 17 + 2^32 - 1, 'opcharge takes counts modulo 2^32');
clear global flopcount
