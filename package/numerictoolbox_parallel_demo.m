## -*- texinfo -*-
## @deftypefn  {} {} numerictoolbox_parallel_demo ()
## @deftypefnx {} {@var{estimates} =} numerictoolbox_parallel_demo ()
## A Monte-Carlo estimate split into tasks, run on 1, 2 and 4 worker processes
## of the parallel package (@code{parcellfun}), which prints the same figure
## each time.
##
## The estimate is the probability that a gamma variate of shape 2 exceeds one
## of shape 3 (exactly 5/16), from 16 tasks of 10^5 pairs each.  Task @var{k}
## starts with @code{drawstate ([@var{k} 0 0])}: the stream belongs to the
## task, not to the worker that happens to run it, so neither the number of
## workers nor the order in which they take the tasks changes a single draw.
## The workers need the toolbox as well: they are copies of this session, so
## a @code{pkg load numerictoolbox} (or @code{addpath}) made before the call
## is enough.
##
## With an output, returns the three estimates instead of printing them.
## Without the parallel package (Debian: @code{apt-get install
## octave-parallel}) it says so in one line and returns.
## @seealso{drawstate, shapedraw, parcellfun}
## @end deftypefn
function estimates = numerictoolbox_parallel_demo ()
  if (isempty (pkg ("list", "parallel")))
    printf ("numerictoolbox_parallel_demo: not run, the parallel package is not installed (Debian: octave-parallel)\n");
    estimates = [];
    return;
  endif
  pkg load parallel;
  tasks = num2cell (1:16);
  pairs = 1e5;
  workers = [1 2 4];
  found = zeros (size (workers));
  ## Task k: its seed first, then x and y, and how many pairs have x > y.  The
  ## workers are sent the task as an anonymous function (one in a file of its
  ## own, or a subfunction, would have to be found on each worker's path);
  ## the elements of a cell are evaluated in order.
  wins = @(draws) sum (draws{2} > draws{3});
  task = @(k) wins ({drawstate([k 0 0]), shapedraw(repmat (2, 1, pairs)), ...
                     shapedraw(repmat (3, 1, pairs))});
  for i = 1:numel (workers)
    found(i) = sum (parcellfun (workers(i), task, tasks)) / (pairs * numel (tasks));
  endfor
  if (nargout > 0)
    estimates = found;
    return;
  endif
  printf ("P(X > Y), X ~ gamma(2), Y ~ gamma(3): %d tasks of %d pairs, one key per task\n",
          numel (tasks), pairs);
  for i = 1:numel (workers)
    printf ("  %d %-8s %.10f\n", workers(i), ["worker" repmat("s", 1, workers(i) > 1)], found(i));
  endfor
  printf ("  exact      %.10f\n", 5 / 16);
endfunction

%!demo
%! numerictoolbox_parallel_demo ();

%!test
%! estimates = numerictoolbox_parallel_demo ();
%! if (isempty (pkg ("list", "parallel")))
%!   assert (estimates, []);
%! else
%!   assert (estimates, repmat (estimates(1), 1, 3));
%!   assert (estimates(1), 5 / 16, 0.005);
%! endif
