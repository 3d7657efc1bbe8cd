## Results that cannot be allocated are refused in one form by every command:
## Octave's identifier for memory it cannot supply, the command's name (which
## Octave puts before a module's message) and the bytes asked for. Sizes
## beyond Octave's index type are refused as too large, wherever a zero
## stands among the dimensions.

%!function refused_for_memory (f, command, bytes)
%!  try
%!    f ();
%!  catch err
%!    assert (err.identifier, "Octave:bad-alloc");
%!    assert (err.message, sprintf ("%s: Out of memory: the result of %d bytes cannot be allocated.", command, bytes));
%!    return;
%!  end_try_catch
%!  error ("%s: a result of %d bytes was not refused", command, bytes);
%!endfunction

## Requests beyond what the machine holds.
%!test
%! cases = {@() tilecopy (1, 2^20, 2^20),                 "tilecopy",   2^43;
%!          @() tilecopy (1 + 1i, 2^18, 2^16),            "tilecopy",   2^38;
%!          @() tilecopy (complex (1, 0), 2^20, 2^20),    "tilecopy",   2^44;
%!          @() tilecopy (uint8 (1), [2^22 2^22 4]),      "tilecopy",   2^46;
%!          @() tilecopy (true, 2^45, 1),                 "tilecopy",   2^45;
%!          @() tilecopy ("a", 2^45, 1),                  "tilecopy",   2^45;
%!          @() tilecopy (true (1, 2), 2^45, 1),          "tilecopy",   2^46;
%!          @() valuetally (1, 2^50),                     "valuetally", 2^53;
%!          @() valuetally (2^50),                        "valuetally", 2^53;
%!          @() valuetally (1, 2^56),                     "valuetally", 2^59};
%! for k = 1:rows (cases)
%!   refused_for_memory (cases{k, :});
%! endfor

%!test
%! for f = {@() tilecopy(1, 0, 2^62, 2^62), @() tilecopy(1, 2^62, 2^62, 0), @() tilecopy(1, 2^62, 0, 2^62), ...
%!          @() valuetally(-1), @() valuetally(1, 2^60), @() valuetally(int8([3 -1]))}
%!   try
%!     f{1} ();
%!     error ("not refused: %s", func2str (f{1}));
%!   catch err
%!     assert (err.message, [regexprep(func2str (f{1}), '^@\(\) (\w+).*', '$1') ...
%!                           ": Requested array exceeds the maximum possible variable size."]);
%!   end_try_catch
%! endfor

## Results of 128 MiB from arguments that bound their size, and a sparse
## result of 2^24 stored elements (256 MiB of values and row indices), in a
## child Octave whose address space leaves 64 MiB once the arguments are made.
%!test
%! octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%! modules = fileparts (which ("logfact"));
%! calls = {"logfact (x)", 2^27; "trigamma (x)", 2^27; "tetragamma (x)", 2^27; "successdraw (0.5, x)", 2^27
%!          "shapedraw (x)", 2^27; "urncounts (x, 3)", 2^27; "fwdsubst (1, x.')", 2^27; "logfact (x, 1)", 2^27
%!          "refillsparse (s, x)", 2^24 * 16 + 2 * 8};
%! first_calls = [strrep(calls(1:end-1, 1), "x", "1"); {"refillsparse (sparse (1), 1)"}];
%! setup = sprintf ("addpath ('%s'); x = ones (2^24, 1); s = sparse (x); %s; ", modules, strjoin (first_calls, "; "));
%! vm = "t = fileread ('/proc/self/status'); disp (regexp (t, 'VmSize:\\s*(\\d+)', 'tokens'){1}{1});";
%! run = @(limit, code) system (sprintf ('%s"%s" --norc --no-history --quiet --no-gui --eval "%s" 2>&1', ...
%!                                       limit, octave, code));
%! [status, out] = run ("OPENBLAS_NUM_THREADS=1 ", [setup vm]);
%! assert (status, 0, out);
%! limit = sprintf ("ulimit -v %d; OPENBLAS_NUM_THREADS=1 ", str2double (strtrim (out)) + 65536);
%! for k = 1:rows (calls)
%!   command = strtok (calls{k, 1});
%!   code = sprintf (["%s try, r = %s; disp ('made'); catch err, printf ('[%%s] %%s\\n', err.identifier, err.message); end"], ...
%!                   setup, calls{k, 1});
%!   [status, out] = run (limit, code);
%!   expected = sprintf ("[Octave:bad-alloc] %s: Out of memory: the result of %d bytes cannot be allocated.", ...
%!                       command, calls{k, 2});
%!   assert (strtrim (out), expected, calls{k, 1});
%! endfor
