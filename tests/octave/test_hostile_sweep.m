## Every command under a table of hostile arguments (hostile_sweep.m), each in
## a child Octave process: a call that stops Octave fails its command's test
## with the call's description, where it would otherwise end the whole run.

%!function sweep_in_child (command)
%!  octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  modules = fileparts (which ("logfact"));
%!  here = fileparts (which ("hostile_sweep"));
%!  code = sprintf ("addpath ('%s'); addpath ('%s'); hostile_sweep ('%s');", modules, here, command);
%!  [status, out] = system (sprintf ('"%s" --norc --no-history --quiet --no-gui --eval "%s" 2>&1', octave, code));
%!  lines = strsplit (strtrim (out), "\n");
%!  last = lines{end};
%!  if (status != 0 || isempty (regexp (last, ["^sweep " command ": \\d+ calls"], "once")))
%!    calls = lines(strncmp (lines, "call ", 5));
%!    if (isempty (calls))
%!      calls = {"(before the first call)"};
%!    endif
%!    error ("%s: the sweep ended with status %d after %s\n%s", command, status, calls{end}, ...
%!           strjoin (lines(max (1, end - 5):end), "\n"));
%!  endif
%!endfunction

%!test sweep_in_child ("logfact");
%!test sweep_in_child ("trigamma");
%!test sweep_in_child ("tetragamma");
%!test sweep_in_child ("successdraw");
%!test sweep_in_child ("urncounts");
%!test sweep_in_child ("shapedraw");
%!test sweep_in_child ("drawstate");
%!test sweep_in_child ("tilecopy");
%!test sweep_in_child ("valuetally");
%!test sweep_in_child ("refillsparse");
%!test sweep_in_child ("aliascheck");
%!test sweep_in_child ("pairstore");
%!test sweep_in_child ("fwdsubst");
%!test sweep_in_child ("backsubst");
%!test sweep_in_child ("opcharge");
