## Octave's side of the sampling benchmark: nanoseconds per draw of ours
## (successdraw, shapedraw, urncounts) and of Octave's (binornd, randg, mnrnd)
## at every point of points.txt, one line per point:
##   "<kind> <first> <second> <ours ns> <Octave ns>".
## Run with build/octave on the path and the points file in `points_file`.
function octave_side (points_file)
  warning ("off", "Octave:shadowed-function");
  pkg load statistics
  drawstate ([2026 0 0]);
  rand ("seed", 2026);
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
        n = str2double (first);
        if (strcmp (second, "uniform"))
          p = rand (1, draws);
          ours = best_time (@() successdraw (p, n));
          theirs = best_time (@() binornd (n, p));
        else
          p = str2double (second) * ones (1, draws);
          ours = best_time (@() successdraw (p, n));
          theirs = NaN;
          if (n * draws * 8 <= 2e9)  # binornd holds n * draws uniforms at once
            theirs = best_time (@() binornd (n, str2double (second), 1, draws));
          endif
        endif
      case "gamma"
        if (strcmp (first, "uniform"))
          a = 10 * rand (1, draws);
          ours = best_time (@() shapedraw (a));
          theirs = best_time (@() randg (a));
        else
          a = str2double (first) * ones (1, draws);
          ours = best_time (@() shapedraw (a));
          theirs = best_time (@() randg (str2double (first), 1, draws));
        endif
      case "multinomial"
        n = str2double (first);
        K = str2double (second);
        p = (1:K)' / (K * (K + 1) / 2);
        columns = repmat (p, 1, draws);
        ours = best_time (@() urncounts (columns, n));
        theirs = best_time (@() mnrnd (n, p', draws));
      otherwise
        error ("unknown kind %s", kind);
    endswitch
    printf ("%s %s %s %.2f %.2f\n", kind, first, second, ours / draws * 1e9, theirs / draws * 1e9);
  endwhile
  fclose (fid);
endfunction

## The least time of a few runs of f (one run when a run takes over a second).
function t = best_time (f)
  t = Inf;
  total = 0;
  for k = 1:5
    tic;
    f ();
    e = toc;
    t = min (t, e);
    total += e;
    if (total > 1)
      break;
    endif
  endfor
endfunction
