function numerictoolbox_demo(part)
%NUMERICTOOLBOX_DEMO  A tour of every command beside the host's own functions.
%   numerictoolbox_demo
%   numerictoolbox_demo(PART)
%
%   Calls every command of the toolbox beside the host's own function for
%   the same work and prints both. The part on random draws compares them
%   with binornd, randg and mnrnd where the host has them (in MATLAB the
%   Statistics and Machine Learning Toolbox, in Octave the statistics
%   package, which the tour loads for its part and unloads after).
%
%   With PART, only that part of the tour: 'logfact', 'polygamma',
%   'sampling', 'tilecopy', 'arrayutil' or 'linalg'.
%
%   This file is written in the language that MATLAB and Octave share.
names = {'logfact', 'polygamma', 'sampling', 'tilecopy', 'arrayutil', 'linalg'};
parts = {@tour_logfact, @tour_polygamma, @tour_sampling, @tour_tilecopy, @tour_arrayutil, @tour_linalg};
if nargin == 0
  for k = 1:numel(names)
    fprintf('\n==== %s ====\n', names{k});
    parts{k}();
  end
  fprintf('\nThe tour went through: %d parts, every command ran.\n', numel(names));
  return
end
k = [];
if ischar(part)
  k = find(strcmp(part, names));
end
if isempty(k)
  error('numerictoolbox_demo: no part named %s; the parts: %s', num2str(part), strjoin(names, ', '));
end
parts{k}();
end

% logfact beside gammaln.
function tour_logfact()
n = [0.5 1 2.5 10 100 1e6];
fprintf('%10s %22s %22s\n', 'n', 'logfact(n)', 'gammaln(n)');
fprintf('%10g %22.15g %22.15g\n', [n; logfact(n); gammaln(n)]);
fprintf('logfact([0 -1 NaN Inf]) = %s\n', mat2str(logfact([0 -1 NaN Inf])));
fprintf('multivariate, d = 3: logfact(5, 3) = %.15g\n', logfact(5, 3));
fprintf('  by its terms:                  %.15g\n', ...
        0.25 * 2 * 3 * log(pi) + gammaln(5) + gammaln(4.5) + gammaln(4));
end

% trigamma and tetragamma beside psi(1, x) and psi(2, x).
function tour_polygamma()
x = [0.5 1 2.5 10 1e5];
fprintf('%10s %22s %22s %22s %22s\n', 'x', 'trigamma(x)', 'psi(1, x)', 'tetragamma(x)', 'psi(2, x)');
fprintf('%10g %22.15g %22.15g %22.15g %22.15g\n', [x; trigamma(x); psi(1, x); tetragamma(x); psi(2, x)]);
zeta3 = 1.2020569031595943;
fprintf('trigamma(1) - pi^2/6 = %g, tetragamma(1) + 2 zeta(3) = %g\n', ...
        trigamma(1) - pi^2 / 6, tetragamma(1) + 2 * zeta3);
fprintf('negative arguments, by reflection:\n');
fprintf('  trigamma(-0.25)   = %.15g, 16 + pi^2 - 8 G           = %.15g\n', trigamma(-0.25), ...
        16 + pi^2 - 8 * 0.915965594177219);
fprintf('  tetragamma(-0.25) = %.15g, 128 + 2 pi^3 - 56 zeta(3) = %.15g\n', tetragamma(-0.25), ...
        128 + 2 * pi^3 - 56 * zeta3);
fprintf('poles and non-finite values [0 -2 -Inf NaN Inf]:\n');
fprintf('  trigamma:   %s\n  tetragamma: %s\n', mat2str(trigamma([0 -2 -Inf NaN Inf])), ...
        mat2str(tetragamma([0 -2 -Inf NaN Inf])));
y = 100 * rand(1, 1e6);
tic; a = trigamma(y); t1 = toc;
tic; b = psi(1, y); t2 = toc;
tic; c = tetragamma(y); t3 = toc;
tic; d = psi(2, y); t4 = toc;
fprintf('1e6 values in (0, 100): trigamma %.1f ms, psi(1, x) %.1f ms; tetragamma %.1f ms, psi(2, x) %.1f ms\n', ...
        1e3 * [t1 t2 t3 t4]);
fprintf('  largest relative difference: %.1e and %.1e\n', max(abs(a ./ b - 1)), max(abs(c ./ d - 1)));
end

% The samplers beside the host's binornd, randg and mnrnd, and a seed round
% trip through drawstate.
function tour_sampling()
loaded = load_statistics();
have_binornd = exist('binornd') > 0; %#ok<EXIST>
have_randg = exist('randg') > 0; %#ok<EXIST>
have_mnrnd = exist('mnrnd') > 0; %#ok<EXIST>

drawstate([1 0 0]);
fprintf('successdraw([0.1 0.5 0.9], int32(20)) = %s (class %s)\n', ...
        mat2str(successdraw([0.1 0.5 0.9], int32(20))), class(successdraw(0.5, int32(20))));
fprintf('successdraw(0.5, uint8([10 100 200]))  = %s\n', mat2str(successdraw(0.5, uint8([10 100 200]))));

N = 1e5;
fprintf('\n%-28s %12s %12s %12s\n', 'mean of 1e5 draws', 'ours', 'host', 'exact');
x = successdraw(0.3 * ones(1, N), 50);
y = NaN;
if have_binornd
  y = mean(binornd(50, 0.3, 1, N));
end
fprintf('%-28s %12.4f %12.4f %12.4f\n', 'binomial n 50, p 0.3', mean(x), y, 15);
x = successdraw(0.25 * ones(1, N), 1e12);
fprintf('%-28s %12.5g %12s %12.5g\n', 'binomial n 1e12, p 0.25', mean(x), '-', 2.5e11);
x = shapedraw(2.5 * ones(1, N));
y = NaN(1, 2);
if have_randg
  g = randg(2.5, 1, N);
  y = [mean(g) var(g)];
end
fprintf('%-28s %12.4f %12.4f %12.4f\n', 'gamma shape 2.5', mean(x), y(1), 2.5);
fprintf('%-28s %12.4f %12.4f %12.4f\n', '  variance', var(x), y(2), 2.5);
x = shapedraw(0.1 * ones(1, N));
y = NaN;
if have_randg
  y = mean(randg(0.1, 1, N));
end
fprintf('%-28s %12.4f %12.4f %12.4f\n', 'gamma shape 0.1', mean(x), y, 0.1);
if ~(have_binornd && have_randg && have_mnrnd)
  fprintf(['NaN where the host has no such function: binornd, randg and mnrnd come with MATLAB''s\n' ...
           'Statistics and Machine Learning Toolbox, and with Octave''s statistics package\n' ...
           '(Debian: octave-statistics); Octave has randg of its own.\n']);
end

p = [0.2; 0.3; 0.5];
h = urncounts(repmat(p, 1, 2e4), 100);
m = NaN(3, 1);
if have_mnrnd
  m = mean(mnrnd(100, p', 500))';  % mnrnd is slow: 500 vectors
end
fprintf('\nurncounts: 2e4 columns of 100 trials over p = [0.2 0.3 0.5]\n');
fprintf('  column sums all 100: %d\n', all(sum(h) == 100));
fprintf('  mean count of each category, over 2e4 columns of ours and 500 of mnrnd (it is slow):\n');
fprintf('  %-10s %10s %14s %10s\n', 'category', 'urncounts', 'mnrnd', 'exact');
fprintf('  %-10d %10.3f %14.3f %10.3f\n', [1:3; mean(h, 2)'; m'; 100 * p']);
fprintf('urncounts([0.5 1; 0.5 0; 0 0], 8) =\n');
disp(urncounts([0.5 1; 0.5 0; 0 0], 8));

q = rand(2, 4);
s = drawstate();
a = successdraw(q, 1000);
g = shapedraw([0.5 1 5]);
drawstate(s);
fprintf('\nseed %s given back: successdraw repeats: %d, shapedraw repeats: %d\n', ...
        mat2str(s'), isequal(successdraw(q, 1000), a), isequal(shapedraw([0.5 1 5]), g));
fprintf('drawstate(0) resets to the default seed %s\n', mat2str(drawstate(0)'));
if loaded
  feval('pkg', 'unload', 'statistics');  % the parts after this one see the host as it was
end
end

% In Octave, the statistics package for the sampling part, when it is
% installed and not loaded yet; true when it was loaded here.
function loaded = load_statistics()
loaded = false;
if ~exist('OCTAVE_VERSION', 'builtin') || exist('binornd') > 0 %#ok<EXIST>
  return
end
shadowing = warning('query', 'Octave:shadowed-function');
warning('off', 'Octave:shadowed-function');
try
  feval('pkg', 'load', 'statistics');
  loaded = true;
catch
end
warning(shadowing.state, 'Octave:shadowed-function');
end

% tilecopy beside repmat.
function tour_tilecopy()
A = [1 2; 3 4];
fprintf('tilecopy(A, 2, 3) with A = [1 2; 3 4]:\n');
disp(tilecopy(A, 2, 3));
fprintf('same as repmat(A, 2, 3): %d\n', isequal(tilecopy(A, 2, 3), repmat(A, 2, 3)));
fprintf('tilecopy(int8(A), [1 1 4]) has size %s, class %s\n', ...
        mat2str(size(tilecopy(int8(A), [1 1 4]))), class(tilecopy(int8(A), [1 1 4])));
Z = A + 1i * A;
fprintf('complex: same as repmat(Z, [2 2 2]): %d\n', isequal(tilecopy(Z, [2 2 2]), repmat(Z, [2 2 2])));
fprintf('tilecopy(''ab'', 2, 2), handed to xtilecopy:\n');
disp(tilecopy('ab', 2, 2));
fprintf('tilecopy({1, ''a''}, int8(1), int8(2)) is a cell of size %s\n', mat2str(size(tilecopy({1, 'a'}, int8(1), int8(2)))));
fprintf('tilecopy(A, [2; 3]) reads one count from a column (a 2-by-2 tiling): size %s\n', ...
        mat2str(size(tilecopy(A, [2; 3]))));
try
  tilecopy(A, -1);
catch err
  fprintf('tilecopy(A, -1) is refused, as it should be, with: %s\n', err.message);
end
end

% valuetally beside accumarray, refillsparse beside rebuilding with sparse,
% and pairstore writing one column of two history matrices in place.
function tour_arrayutil()
x = [1 2 2 5 3 2];
fprintf('x = %s\n', mat2str(x));
fprintf('valuetally(x)             = %s\naccumarray(x'', 1)''        = %s\n', ...
        mat2str(valuetally(x)), mat2str(accumarray(x', 1)'));
fprintf('valuetally(int8(x), 7)    = %s\n', mat2str(valuetally(int8(x), 7)));
try
  valuetally(x, 3);
catch err
  fprintf('valuetally(x, 3)          -> error: %s\n', err.message);
end

s = sparse([1 3 2 1], [1 1 2 3], [4 5 6 7], 3, 3);
v = [10 20 30 40];
[i, j] = find(s);
fprintf('\ns = sparse([1 3 2 1], [1 1 2 3], [4 5 6 7], 3, 3), v = %s\n', mat2str(v));
fprintf('full(refillsparse(s, v))  = %s\n', mat2str(full(refillsparse(s, v))));
fprintf('full(sparse(i, j, v, 3, 3)) = %s\n', mat2str(full(sparse(i, j, v, 3, 3))));
fprintf('refillsparse(s, [0 1 0 1]) keeps the pattern: nnz = %d\n', nnz(refillsparse(s, [0 1 0 1])));

P = zeros(3, 4);
Q = ones(3, 4);
P_copy = P;
fprintf('\nP = zeros(3, 4); Q = ones(3, 4); P_copy = P;  aliascheck(P, P_copy) = %d\n', aliascheck(P, P_copy));
pairstore([1; 2; 3], [7; 8; 9], P, Q, 0, int32(2));
fprintf('after pairstore([1;2;3], [7;8;9], P, Q, 0, int32(2)):\n');
fprintf('  P      = %s\n  Q      = %s\n  P_copy = %s (shares P''s storage)\n', mat2str(P), mat2str(Q), mat2str(P_copy));
fprintf('  the same with the host''s own assignment: P(:, 2) = [1; 2; 3] (copies P first when shared)\n');
end

% fwdsubst and backsubst beside the host's own solve, and opcharge counting
% the operations of the solves in the global flopcount.
function tour_linalg()
global flopcount
flopcount = 0;
L = [2 0 0; 1 4 0; -1 2 5];
U = L';
b = [2 4; 5 10; 6 12];
fprintf('L = [2 0 0; 1 4 0; -1 2 5], b = [2 4; 5 10; 6 12]\n');
fprintf('fwdsubst(L, b)  = %s\nL \\ b           = %s\n', mat2str(fwdsubst(L, b), 6), mat2str(L \ b, 6));
fprintf('backsubst(U, b) = %s\nU \\ b           = %s\n', mat2str(backsubst(U, b), 6), mat2str(U \ b, 6));
fprintf('the other triangle is not read: fwdsubst(L + triu(NaN(3), 1), b) = %s\n', ...
        mat2str(fwdsubst(L + triu(NaN(3), 1), b), 6));
opcharge(size(L, 1)^2 * size(b, 2));
opcharge(size(U, 1)^2 * size(b, 2));

m = 800;
T = tril(rand(m)) + m * eye(m);
B = rand(m, 100);
tic; x = fwdsubst(T, B); t_ours = toc;
tic; y = T \ B; t_host = toc;
opcharge(m^2 * size(B, 2));
fprintf('%d-by-%d lower triangle, %d right-hand sides: max |fwdsubst - \\| = %.2g, %.3f s vs %.3f s\n', ...
        m, m, size(B, 2), max(abs(x(:) - y(:))), t_ours, t_host);
fprintf('flopcount after three charges: %d\n', flopcount);
flopcount = 10;
opcharge(-1);
fprintf('opcharge(-1) charges 2^32 - 1: flopcount = 10 + %d\n', flopcount - 10);
clear global flopcount
end
