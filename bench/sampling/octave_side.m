## Octave's side of the sampling benchmark: at every point of points.txt, one
## line "<kind> <first> <second> <fresh ns> <reused ns> <floor ns>",
## nanoseconds per draw (per count vector for multinomial) of one whole call
## of ours (successdraw, shapedraw, urncounts): the first call at the point
## (its result in fresh pages) and the median of the calls after it; and the
## host floor, the median time of one pass of Octave over the argument into
## a new array of the result's size (p + 0).
## Run with build/octave on the path and the points file in `points_file`.
function octave_side (points_file)
  drawstate ([2026 0 0]);
  rand ("seed", 2026);
  shapedraw (1);  # the modules loaded before any timing
  successdraw (0.5, 1);
  urncounts ([0.5; 0.5], 1);
  fid = fopen (points_file);
  while (ischar (line = fgetl (fid)))
    line = strsplit (strtrim (regexprep (line, "#.*", "")));
    line = line(! cellfun (@isempty, line));
    if (isempty (line))
      continue;
    endif
    [kind, first, second, draws] = deal (line{1}, line{2}, line{3}, str2double (line{4}));
    switch (kind)
      case "binomial"
        n = values (first, draws, true);
        p = values (second, draws, false);
        if (isscalar (p))
          p = p * ones (1, draws);
        endif
        f = @() successdraw (p, n);
        floor_arg = p;
      case "gamma"
        a = values (first, draws, false);
        if (isscalar (a))
          a = a * ones (1, draws);
        endif
        f = @() shapedraw (a);
        floor_arg = a;
      case "multinomial"
        n = str2double (first);
        K = str2double (second);
        columns = repmat ((1:K)' / (K * (K + 1) / 2), 1, draws);
        f = @() urncounts (columns, n);
        floor_arg = columns;
      otherwise
        error ("unknown kind %s", kind);
    endswitch
    [fresh, reused] = times (f);
    [~, floor_time] = times (@() floor_arg + 0);
    printf ("%s %s %s %.2f %.2f %.2f\n", kind, first, second, [fresh, reused, floor_time] / draws * 1e9);
  endwhile
  fclose (fid);
endfunction

## A scalar, or one value per draw uniform in "lo:hi" (rounded for counts).
function v = values (point, draws, whole)
  if (isempty (strfind (point, ":")))
    v = str2double (point);
    return;
  endif
  r = str2double (strsplit (point, ":"));
  v = r(1) + (r(2) - r(1)) * rand (1, draws);
  if (whole)
    v = round (v);
  endif
endfunction

## The first call's time and the median of the calls after it.
function [fresh, reused] = times (f)
  tic;
  f ();
  fresh = toc;
  t = zeros (1, 7);
  for k = 1:numel (t)
    tic;
    f ();
    t(k) = toc;
  endfor
  reused = median (t);
endfunction
