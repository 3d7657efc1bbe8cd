## wholecall (regime)
## Whole calls of tilecopy (numeric, logical and char arrays), valuetally and
## refillsparse beside the host's own functions, in one Octave process: every
## pair of calls alternates ours and the peer's (the order swapped from pair
## to pair), and a ratio is the median of the pairs' ratios. regime names the
## memory the calls get, which run.sh sets for the whole process:
##   "reused": Octave's allocator hands back the memory of the call before;
##   "fresh":  every large block comes straight from the kernel, so each call
##             faults in fresh pages.
## Beside each command stands the host floor: what Octave itself pays to make
## a result of that size and class (zeros, or for a sparse result the negation
## of s), or for valuetally the reading of x once (sum). Prints a table and one
## RATIO line per ratio.
function wholecall (regime)
  pairs = 9;
  rand ("seed", 12);
  printf ("%-44s %-26s %10s %10s %7s\n", "call", "peer", "ours ms", "peer ms", "ratio");

  ## tilecopy against repmat
  A = rand (500);
  inputs = {"double", A; "single", single(A); "int32", int32(1000 * A); "uint64", uint64(1000 * A);
            "int8", int8(100 * A); "int16", int16(1000 * A); "complex double", complex(A, 1 - A)};
  for k = 1:rows (inputs)
    [name, B] = inputs{k, :};
    check (tilecopy (B, 4, 4), repmat (B, 4, 4));
    call = sprintf ("tilecopy(A, 4, 4), A 500-by-500 %s", name);
    side_by_side (regime, call, "repmat", @() tilecopy (B, 4, 4), @() repmat (B, 4, 4), pairs);
    side_by_side (regime, call, "host floor: zeros", @() tilecopy (B, 4, 4), floor_of (B, [2000 2000]), pairs);
  endfor
  B = rand (1000);
  call = "tilecopy(A, 4, 4), A 1000-by-1000 double";
  side_by_side (regime, call, "repmat", @() tilecopy (B, 4, 4), @() repmat (B, 4, 4), pairs);
  side_by_side (regime, call, "host floor: zeros", @() tilecopy (B, 4, 4), floor_of (B, [4000 4000]), pairs);
  c = (1:4)';
  check (tilecopy (c, 1, 2e6), repmat (c, 1, 2e6));
  call = "tilecopy(c, 1, 2e6), c 4-by-1";
  side_by_side (regime, call, "repmat", @() tilecopy (c, 1, 2e6), @() repmat (c, 1, 2e6), pairs);
  side_by_side (regime, call, "host floor: zeros", @() tilecopy (c, 1, 2e6), floor_of (c, [4 2e6]), pairs);

  ## logical and character arrays, one byte an element in Octave; their floor
  ## is a logical array of the result's size (false)
  L = A(1:400, 1:400) > 0.5;
  bytes = {"tilecopy(L, 5, 5), L 400-by-400 logical", L, 5;
           "tilecopy(C, 5, 5), C 400-by-400 char", char(97 + floor (26 * A(1:400, 1:400))), 5;
           "tilecopy(L, 2, 2), L 100-by-100 logical", L(1:100, 1:100), 2};
  for k = 1:rows (bytes)
    [call, B, m] = bytes{k, :};
    check (tilecopy (B, m, m), repmat (B, m, m));
    side_by_side (regime, call, "repmat", @() tilecopy (B, m, m), @() repmat (B, m, m), pairs);
    dims = m * size (B);
    side_by_side (regime, call, "host floor: false", @() tilecopy (B, m, m), @() false (dims), pairs);
  endfor
  clear A B L bytes inputs

  ## valuetally against accumarray. Octave keeps the index that accumarray
  ## makes of x with x, so that calls on the same x find it made; the second
  ## peer gets a copy of x that is new to it at every call, as a loop over
  ## new data does.
  ## sum(x), which reads x once, is the floor of both.
  x = floor (rand (1e7, 1) * 1000) + 1;
  x50 = floor (rand (1e7, 1) * 50) + 1;
  x6 = floor (rand (1e7, 1) * 1e6) + 1;
  xi = int32 (x);
  xi50 = int32 (x50);
  xi6 = int32 (x6);
  x5 = floor (rand (1e7, 1) * 1e5) + 1;
  x50short = x50(1:1e6);
  tallies = {"valuetally(x), 10^7 doubles in 1..1000", x, {};
             "valuetally(x, 1000), 10^7 doubles in 1..1000", x, {1000};
             "valuetally(x), 10^7 doubles in 1..50", x50, {};
             "valuetally(x, 50), 10^7 doubles in 1..50", x50, {50};
             "valuetally(x), 10^6 doubles in 1..50", x50short, {};
             "valuetally(x, 50), 10^6 doubles in 1..50", x50short, {50};
             "valuetally(x), 10^7 int32 in 1..1000", xi, {};
             "valuetally(x, 1000), 10^7 int32 in 1..1000", xi, {1000};
             "valuetally(x), 10^7 int32 in 1..50", xi50, {};
             "valuetally(x, 50), 10^7 int32 in 1..50", xi50, {50};
             "valuetally(x), 10^7 doubles in 1..10^6", x6, {};
             "valuetally(x, 10^6), 10^7 doubles in 1..10^6", x6, {1e6};
             "valuetally(x), 10^7 int32 in 1..10^6", xi6, {};
             "valuetally(x, 10^6), 10^7 int32 in 1..10^6", xi6, {1e6};
             "valuetally(x), 10^7 doubles in 1..10^5", x5, {}};
  for k = 1:rows (tallies)
    [call, y, n] = tallies{k, :};
    check (valuetally (y, n{:}), accumarray (y, 1)');
    side_by_side (regime, call, "accumarray(x, 1)", @() valuetally (y, n{:}), @() accumarray (y, 1), pairs);
    side_by_side (regime, call, "accumarray(x, 1), x new to it", @() valuetally (y, n{:}), ...
                  @() accumarray (y, 1), pairs, y);
    side_by_side (regime, call, "host floor: sum(x)", @() valuetally (y, n{:}), @() sum (y), pairs);
  endfor
  clear x x50 x6 xi xi50 xi6 x5 x50short y tallies

  ## refillsparse against building the same matrix anew, and against S * 2
  m = 20000;
  S = sprand (m, m, 2e6 / m^2);
  [i, j] = find (S);
  v = rand (nnz (S), 1);
  check (refillsparse (S, v), sparse (i, j, v, m, m));
  call = sprintf ("refillsparse(S, v), 20000^2, %.2g stored", nnz (S));
  side_by_side (regime, call, "sparse(i, j, v, m, n)", @() refillsparse (S, v), @() sparse (i, j, v, m, m), pairs);
  side_by_side (regime, call, "S * 2", @() refillsparse (S, v), @() S * 2, pairs);
  side_by_side (regime, call, "host floor: -S", @() refillsparse (S, v), @() -S, pairs);
endfunction

function check (ours, theirs)
  if (! isequal (ours, theirs))
    error ("wholecall: results differ");
  endif
endfunction

## What Octave pays for a result of A's class and complexity with the given
## dimensions.
function f = floor_of (A, dims)
  cls = class (A);
  if (iscomplex (A))
    f = @() complex (zeros (dims, cls), zeros (dims, cls));
  else
    f = @() zeros (dims, cls);
  endif
endfunction

## Times ours and peer alternately, pairs times after one call of each, and
## prints the medians and the median ratio. With a fifth argument x, the peer
## is called on a copy of x made before each of its calls, outside the timing.
function side_by_side (regime, call, peer_name, ours, peer, pairs, x)
  fresh_input = nargin > 6;
  ours ();
  peer ();
  t = zeros (pairs, 2);
  for k = 1:pairs
    for side = circshift ([1 2], mod (k, 2))
      if (side == 1)
        tic;
        r = ours ();
        t(k, 1) = toc;
      else
        if (fresh_input)
          y = x + 0;
          f = @() accumarray (y, 1);
        else
          f = peer;
        endif
        tic;
        r = f ();
        t(k, 2) = toc;
        clear y f
      endif
      clear r
    endfor
  endfor
  ratio = median (t(:, 1) ./ t(:, 2));
  printf ("%-44s %-26s %10.2f %10.2f %7.3f\n", call, peer_name, 1e3 * median (t(:, 1)), 1e3 * median (t(:, 2)), ratio);
  printf ("RATIO\t%s\t%s\t%s\t%.4g\n", call, peer_name, regime, ratio);
endfunction
