## Every command under a table of hostile arguments (hostile_sweep.m), each in
## a child Octave process: a call that stops Octave fails its command's test
## with the call's description, where it would otherwise end the whole run.
## The sweep runs with Octave's settings as they start or, where the
## environment variable TOOLBOX_SWEEP_SETTING holds "<setting> <value>", with
## that setting turned that way: tests/octave/CMakeLists.txt adds a suite for
## each setting that changes the form in which Octave holds values, skipped
## where this Octave has no such setting.

%!function sweep_in_child (command, setting = "", value = false)
%!  octave = fullfile (OCTAVE_HOME (), "bin", "octave-cli");
%!  modules = fileparts (which ("logfact"));
%!  here = fileparts (which ("hostile_sweep"));
%!  code = sprintf ("addpath ('%s'); addpath ('%s'); ", modules, here);
%!  if (! isempty (setting))
%!    code = [code sprintf("hostile_sweep ('%s', 1, false, '%s', %d);", command, setting, value)];
%!    command_shown = sprintf ("%s with %s (%d)", command, setting, value);
%!  else
%!    code = [code sprintf("hostile_sweep ('%s');", command)];
%!    command_shown = command;
%!  endif
%!  [status, out] = system (sprintf ('"%s" --norc --no-history --quiet --no-gui --eval "%s" 2>&1', octave, code));
%!  lines = strsplit (strtrim (out), "\n");
%!  last = lines{end};
%!  if (status != 0 || isempty (regexp (last, ["^sweep " command ": \\d+ calls"], "once")))
%!    calls = lines(strncmp (lines, "call ", 5));
%!    if (isempty (calls))
%!      calls = {"(before the first call)"};
%!    endif
%!    error ("%s: the sweep ended with status %d after %s\n%s", command_shown, status, calls{end}, ...
%!           strjoin (lines(max (1, end - 5):end), "\n"));
%!  endif
%!endfunction

%!function sweep_under_settings (command)
%!  setting = strsplit (getenv ("TOOLBOX_SWEEP_SETTING"));
%!  if (isempty (setting{1}))
%!    sweep_in_child (command);
%!  else
%!    sweep_in_child (command, setting{1}, str2double (setting{2}));
%!  endif
%!endfunction

%!test sweep_under_settings ("logfact");
%!test sweep_under_settings ("trigamma");
%!test sweep_under_settings ("tetragamma");
%!test sweep_under_settings ("successdraw");
%!test sweep_under_settings ("urncounts");
%!test sweep_under_settings ("shapedraw");
%!test sweep_under_settings ("drawstate");
%!test sweep_under_settings ("tilecopy");
%!test sweep_under_settings ("valuetally");
%!test sweep_under_settings ("refillsparse");
%!test sweep_under_settings ("aliascheck");
%!test sweep_under_settings ("pairstore");
%!test sweep_under_settings ("fwdsubst");
%!test sweep_under_settings ("backsubst");
%!test sweep_under_settings ("opcharge");
