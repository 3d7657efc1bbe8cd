## smoke_commands (folder, index)
## Every command of the toolbox answers from folder, where they were installed:
## the commands listed in the package's INDEX file index are the modules in
## folder, each with its help text there, and one call of each gives a known
## answer (the demos, the script-based test and xtilecopy are the other
## texts).  libvarigen, which the sampling modules load, is the copy in folder.
function smoke_commands (folder, index)
  commands = regexp (fileread (index), '(?<=\n )\w+', 'match');
  texts = dir (fullfile (folder, "*.m"));
  assert (sort (commands), setdiff (regexprep ({texts.name}, '\.m$', ''), {"xtilecopy", "numerictoolbox_demo", "numerictoolbox_test", "numerictoolbox_parallel_demo"}));
  for k = 1:numel (commands)
    command = commands{k};
    assert (which (command), fullfile (folder, [command ".mex"]));
    text = get_help_text (command);
    assert (! isempty (strfind (text, command)), "no help text for %s", command);
  endfor

  assert (logfact (5), log (24), 1e-12);
  assert (trigamma (1), pi^2 / 6, -1e-12);
  assert (tetragamma (1), -2.4041138063191885, -1e-12);

  seed = drawstate ();
  a = shapedraw (1:4);
  drawstate (seed);
  assert (shapedraw (1:4), a);
  assert (all (a > 0));
  r = successdraw (0.5, 1000 * ones (1, 8));
  assert (all (r >= 0 & r <= 1000 & r == fix (r)));
  assert (sum (urncounts ([0.2; 0.3; 0.5], 100)), 100);
  maps = strsplit (fileread ("/proc/self/maps"), "\n");
  loaded = unique (regexprep (maps(! cellfun (@isempty, strfind (maps, "libvarigen"))), '^.* ', ''));
  assert (loaded, {fullfile(folder, "libvarigen.so")});

  assert (tilecopy ([1 2], 2, 3), repmat ([1 2], 2, 3));
  assert (tilecopy ({1, "a"}, 2, 1), repmat ({1, "a"}, 2, 1));  # by xtilecopy
  assert (valuetally ([1 2 2 4]), [1 2 0 1]);
  assert (full (refillsparse (sparse ([1 0; 0 2]), [5 6])), [5 0; 0 6]);
  x = rand (3);
  y = x;
  assert ([aliascheck(x, y), aliascheck(x, x + 0)], [1 0]);
  P = zeros (2, 3);
  Q = ones (2, 3);
  pairstore ([1; 2], [3; 4], P, Q, 0, int32 (2));
  assert ([P; Q], [0 1 0; 0 2 0; 1 3 1; 1 4 1]);

  T = [2 0 0; 1 4 0; -1 3 5];
  b = [2 1; 9 0; 4 2];
  assert (fwdsubst (T, b), T \ b, 1e-14);
  assert (backsubst (T', b), T' \ b, 1e-14);

  global flopcount
  flopcount = 10;
  opcharge (5);
  assert (flopcount, 15);
  printf ("smoke_commands: %d commands answer from %s\n", numel (commands), folder);
endfunction
