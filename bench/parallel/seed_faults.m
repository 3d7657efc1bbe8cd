## seed_faults.m: what each way of seeding a job split into tasks gives, as
## numbers.  The job: 16 tasks of 10^4 pairs, each counting the pairs with
## x > y for x ~ gamma(2), y ~ gamma(3) (exactly 5/16 of them).  For each way
## of seeding: how many of the 16 tasks drew a stream of their own (tasks whose
## first draw is the same drew the same stream), and the estimate on 1, 2, 4
## and 8 workers.  Run from the repository root, with build/octave built:
##   octave-cli --norc --eval "addpath build/octave; source bench/parallel/seed_faults.m"
## The schemes that run on workers use parcellfun: its workers start as copies
## of the session, generator state included, and stay for the next call, with
## the state the last job left them.  "no seed, fresh workers" runs in a new
## session for each worker count (unseeded_job.m); "no seed, workers of the job
## above" in the workers that have just run the keyed job.  The scheme with a
## key per worker is played out in this process, worker by worker, as the
## workers would run it, tasks dealt in turn.
pkg load parallel;
tasks = 16;
pairs = 1e4;
workers = [1 2 4 8];
here = fileparts (mfilename ("fullpath"));
addpath (here);
run = @(seed) pair_task (seed, pairs);

function show (name, results)
  ## results: one row per worker count, of [wins fingerprint] pairs per task
  printf ("%-34s", name);
  for i = 1:rows (results)
    r = reshape (results(i, :), 2, []);
    printf ("  %2d  %.6f", numel (unique (r(2, :))), sum (r(1, :)) / (columns (r) * evalin ("base", "pairs")));
  endfor
  printf ("\n");
endfunction

names = arrayfun (@(w) sprintf ("%d worker%s", w, repmat ("s", 1, w > 1)), workers, "UniformOutput", false);
printf ("%s\n", deblank (sprintf ("%-34s%s", "seeding (16 tasks)", sprintf ("  %-12s", names{:}))));
printf ("%s\n", deblank (sprintf ("%-34s%s", "", sprintf ("  %-12s", repmat ({"own estimate"}, 1, numel (workers)){:}))));

by_task = zeros (numel (workers), 2 * tasks);
shared = by_task;
reused = by_task;
by_second = by_task;
by_worker = by_task;
for i = 1:numel (workers)
  w = workers(i);
  by_task(i, :) = [parcellfun(w, @(k) run (@() drawstate ([k 0 0])), num2cell (1:tasks), "UniformOutput", false){:}];
  [status, text] = system (sprintf ("%s --norc --no-history --quiet --eval \"addpath ('%s', '%s'); unseeded_job (%d, %d, %d)\"",
                                     fullfile (OCTAVE_HOME, "bin", "octave-cli"), fileparts (which ("drawstate")),
                                     here, w, tasks, pairs));
  shared(i, :) = str2num (text);
  reused(i, :) = [parcellfun(w, @(k) run (@() []), num2cell (1:tasks), "UniformOutput", false){:}];
  by_second(i, :) = [parcellfun(w, @(k) run (@() drawstate ([floor(time ()) 0 0])), num2cell (1:tasks), "UniformOutput", false){:}];
  out = zeros (2, tasks);
  for worker = 1:w
    drawstate ([worker 0 0]);
    for k = worker:w:tasks
      out(:, k) = run (@() []);
    endfor
  endfor
  by_worker(i, :) = out(:)';
endfor
show ("one key per task, (k, 0, 0)", by_task);
show ("no seed, fresh workers", shared);
show ("no seed, workers of the job above", reused);
show ("clock seed (time in seconds)", by_second);
show ("one key per worker, (w, 0, 0)", by_worker);
## Clock seeds fine enough to differ give different streams, and a result that
## no run repeats: the same job twice on 4 workers.
twice = zeros (1, 2);
for j = 1:2
  r = reshape ([parcellfun(4, @(k) run (@() drawstate ([floor(1e6 * time ()) + k 0 0])), num2cell (1:tasks), "UniformOutput", false){:}], 2, []);
  twice(j) = sum (r(1, :)) / (tasks * pairs);
endfor
printf ("clock seed in microseconds, the same job twice on 4 workers: %.6f, then %.6f\n", twice);
printf ("exact: %.6f; columns: tasks with a stream of their own, and the estimate\n", 5 / 16);
