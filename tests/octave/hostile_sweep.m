## hostile_sweep (command, repeats, frugal, setting, value)
## Calls command with a table of hostile arguments: every class, complex,
## sparse (one that stores nothing among them), empty and N-d shapes, the
## values at the edges of the count conversion, Octave's special matrices
## (diagonal and permutation matrices, ranges, lazy indices), slices,
## function handles and objects. Each argument position of the command meets
## every value of the table beside plausible partners, with one and with two
## outputs; refusals are expected and counted. Before each call its number is
## printed, so that a parent process can name the call that stopped Octave.
## With frugal true, requests for more memory than a host could give are left
## out as well (valgrind aborts where Octave would refuse them).
## With a setting (host_setting: one that changes the form in which Octave
## holds values) and its value, the table is swept twice under it: made before
## the setting changes (arguments in their usual forms, results in the
## setting's), and made again after (arguments in the setting's forms).
## The sweep runs repeats times (default 1) and ends with the line
##   sweep <command>: <calls> calls, <refused> refused
function hostile_sweep (command, repeats = 1, frugal = false, setting = "", value = false)
  [values, names] = hostile_values ();
  tables = {{values, names}};
  if (! isempty (setting))
    if (! host_setting (setting, value))
      error ("hostile_sweep: this Octave has no %s", setting);
    endif
    [values, names] = hostile_values ();
    tables{end+1} = {values, names};
  endif
  partners = plausible_arguments (command);
  calls = 0;
  refused = 0;
  global flopcount;  # for opcharge
  flopcount = 0;
  for rep = 1:repeats
    for tab = 1:numel (tables)
      [values, names] = tables{tab}{:};
      for p = 1:numel (partners)
        base = partners{p};
        ## Position 0: the partners as they are; then each position in turn
        ## (one past the last among them) takes every value of the table.
        for pos = 0:numel (base) + 1
          for v = 1:(pos > 0) * (numel (values) - 1) + 1
            args = base;
            shown = "the partners' own";
            if (pos > 0)
              args{pos} = values{v};
              shown = names{v};
            endif
            if (! affordable (command, args, frugal))
              continue;
            endif
            for nout = [0 1 2]
              calls += 1;
              printf ("call %d: %s, argument %d of %d is %s, %d outputs\n", calls, command, pos, numel (args), ...
                      shown, nout);
              fflush (stdout);
              try
                if (nout == 0)
                  feval (command, args{:});
                elseif (nout == 1)
                  r = feval (command, args{:});
                else
                  [r, s] = feval (command, args{:});
                endif
              catch err
                refused += 1;
                if (isempty (err.message))
                  error ("hostile_sweep: call %d refused without a message", calls);
                endif
              end_try_catch
            endfor
          endfor
        endfor
      endfor
    endfor
  endfor
  printf ("sweep %s: %d calls, %d refused\n", command, calls, refused);
endfunction

## The hostile values and a name for each.
function [values, names] = hostile_values ()
  [~, ~, perm] = lu (magic (3));
  slice_source = magic (6);
  t = {
    "[]", [];
    "zeros(0,3)", zeros(0, 3);
    "zeros(3,0,2)", zeros(3, 0, 2);
    "zeros(1,1,0,2)", zeros(1, 1, 0, 2);
    "0", 0;
    "-0", -0;
    "1", 1;
    "-1", -1;
    "0.5", 0.5;
    "-1.5", -1.5;
    "NaN", NaN;
    "Inf", Inf;
    "-Inf", -Inf;
    "subnormal", realmin/4;
    "realmax", realmax;
    "2^31", 2^31;
    "2^31-1", 2^31-1;
    "2^53", 2^53;
    "2^63", 2^63;
    "-2^63", -2^63;
    "2^64", 2^64;
    "1e15", 1e15;
    "[0.2;0.3;0.5]", [0.2; 0.3; 0.5];
    "magic(4)", magic(4);
    "ones(2,2,2)", ones(2, 2, 2);
    "[NaN Inf -Inf -0]", [NaN Inf -Inf -0];
    "1+2i", 1 + 2i;
    "[1+2i 3]", [1+2i 3];
    "single(2.5)", single(2.5);
    "single([1 NaN])", single([1 NaN]);
    "single(1i)", single(1i);
    "single(2^64)", single(2^64);
    "int8(-3)", int8(-3);
    "uint8(255)", uint8(255);
    "int16([1 2 3])", int16([1 2 3]);
    "uint16(65535)", uint16(65535);
    "int32(2)", int32(2);
    "int32([1 2])", int32([1 2]);
    "int32(-2^31)", intmin("int32");
    "uint32(2^32-1)", intmax("uint32");
    "int64(-2^62)", int64(-2^62);
    "intmin(int64)", intmin("int64");
    "uint64 max", intmax("uint64");
    "int16 complex", complex(int16(1), int16(2));
    "true", true;
    "logical([1 0 1])", logical([1 0 1]);
    "'abc'", "abc";
    "''", "";
    "char 3x2", ["ab"; "cd"; "ef"];
    "{}", {};
    "{1,2}", {1, 2};
    "{[]}", {[]};
    "struct", struct("a", 1);
    "struct array", struct("a", {1, 2, 3});
    "struct()", struct();
    "sparse([1 0 2])", sparse([1 0 2]);
    "sparse(1,1)", sparse(1, 1);
    "sparse(3,3)", sparse(3, 3);
    "sparse(2)", sparse(2);
    "sparse eye(3)", speye(3);
    "sparse complex", sparse([1i 0 2]);
    "sparse(true)", sparse(true);
    "sparse empty", sparse(0, 4);
    "eye(3)", eye(3);
    "2*eye(3)", 2*eye(3);
    "eye(2,3)", eye(2, 3);
    "permutation", perm;
    "permutation row", eye(3)([2 3 1], :);
    "range 1:5", 1:5;
    "range 0:0.1:1", 0:0.1:1;
    "range -3:-1", -3:-1;
    "range 1:0", 1:0;
    "range int8", int8(1):int8(4);
    "lazy index", find([1 0 1 1]);
    "sort index", nthargout(2, @sort, [3 1 2]);
    "slice columns", slice_source(:, 2:3);
    "slice elements", slice_source(2:4);
    "slice row", slice_source(3, :);
    "@sin", @sin;
    "@(x) x", @(x) x;
    "containers.Map", containers.Map();
    "inputParser", inputParser();
    "rand(50,50)", rand(50, 50);
  };
  names = t(:, 1).';
  values = t(:, 2).';
endfunction

## Argument lists that the command takes, into which the hostile values go.
function partners = plausible_arguments (command)
  P = zeros (3, 4);
  Q = zeros (3, 4);
  switch (command)
    case {"logfact"}
      partners = {{[0.5 1 2.5]}, {[3 4], 2}, {sparse([0.5 1 2.5])}, {sparse([1i 2])}};
    case {"trigamma", "tetragamma"}
      partners = {{[0.5 1 2.5]}, {sparse([0.5 1 2.5])}, {sparse([1i 2])}};
    case "shapedraw"
      partners = {{[0.5 1 2.5]}};
    case "drawstate"
      partners = {{}, {[1 2 3]}, {0}};
    case "successdraw"
      partners = {{0.3, 10}, {[0.1 0.9], int8([5 7])}};
    case "urncounts"
      partners = {{[0.2; 0.3; 0.5], 10}};
    case "tilecopy"
      partners = {{[1 2; 3 4], 2}, {int8([1 2]), 2, 3}, {{1}, [1 2]}};
    case "valuetally"
      partners = {{[1 2 3 3]}, {[1 2 3], 5}};
    case "refillsparse"
      ## Small, large (made as an Octave value) and complex results.
      partners = {{sparse([1 0 2; 0 3 0]), [4 5 6]}, {sparse(ones(200)), (1:40000)'}, ...
                  {sparse(ones(3)), complex((1:9)', 1)}};
    case "aliascheck"
      partners = {{[1 2], [1 2]}};
    case "pairstore"
      partners = {{[1; 2; 3], [4; 5; 6], P, Q, 0, int32(2)}};
    case {"fwdsubst", "backsubst"}
      partners = {{[2 0; 1 3], [1; 2]}};
    case "opcharge"
      partners = {{5}};
    otherwise
      error ("hostile_sweep: no arguments for %s", command);
  endswitch
endfunction

## False for calls that are accepted and legitimately cost too much for a
## sweep: results of tens of megabytes up to what the machine might still
## try to allocate, or millions of series terms. Much larger requests are
## refused at once and stay in; when frugal, only those beyond 64 bits, which
## the commands refuse before asking for memory, stay in.
function ok = affordable (command, args, frugal)
  ok = true;
  plain = @(x) (isnumeric (x) || islogical (x)) && isreal (x) && ! issparse (x) && ! isempty (x);
  if (frugal)
    costly = @(bytes) bytes > 1e7 && bytes < 2^64;
  else
    costly = @(bytes) bytes > 1e7 && bytes < 1e13;
  endif
  switch (command)
    case "tilecopy"
      if (numel (args) < 2)
        return;
      endif
      if (numel (args{1}) > 16)
        ok = false;
        return;
      endif
      counts = [];
      for k = 2:numel (args)
        if (! plain (args{k}))
          return;  # refused, or repmat refuses
        endif
        counts = [counts, double(args{k}(:)).'];
      endfor
      if (numel (args) == 2 && isscalar (counts))
        counts = [counts, counts];
      endif
      dims = size (args{1});
      n = max (numel (dims), numel (counts));
      dims(end+1:n) = 1;
      counts(end+1:n) = 1;
      ok = ! costly (prod (dims .* max (counts, 0)) * 16);
    case "valuetally"
      ## valuetally(x, n) makes a row of n doubles, valuetally(x) one of max(x).
      if (numel (args) >= 2)
        width = args{2};
      else
        width = args{1};
      endif
      if (plain (width))
        ok = ! costly (max (double (width(:))) * 8);
      endif
    case "logfact"
      if (numel (args) >= 2 && plain (args{2}))
        d = double (args{2}(1));
        ok = ! (d * numel (args{1}) > 1e6 && d <= 2147483647);
      endif
  endswitch
endfunction
