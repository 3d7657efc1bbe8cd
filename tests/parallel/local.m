## The same draws in this process and in local worker processes: 24 tasks,
## each on a stream of its own (parallel_task), give the same bits here and
## with parcellfun on 2 and on 4 workers, and in any order of the tasks; the
## package's parallel example gives one estimate on 1, 2 and 4 workers.
## Skipped (status 77, one line) without octave-parallel.
if (isempty (pkg ("list", "parallel")))
  printf ("SKIPPED: parallel workers: octave-parallel is not installed (make deps-dev installs it)\n");
  exit (77);
endif
pkg load parallel;
tasks = num2cell (1:24);
here = cellfun (@parallel_task, tasks, "UniformOutput", false);
failed = false;
## The workers inherit this process's generator state: draw from it first, so
## that a task that did not set its own seed would show.
drawstate ([99 5 7]);
shapedraw (ones (1, 10));
for workers = [2 4]
  there = parcellfun (workers, @parallel_task, tasks, "UniformOutput", false);
  order = [24:-1:13 1:12];
  shuffled = parcellfun (workers, @parallel_task, tasks(order), "UniformOutput", false);
  ok = isequal (here, there) && isequal (here(order), shuffled);
  printf ("%d tasks on %d workers: %s\n", numel (tasks), workers,
          merge (ok, "the same bits as in this process", "BITS DIFFER"));
  failed = failed || ! ok;
endfor
## Each task sets its seed: distinct keys give distinct streams.
draws = [here{:}]';
distinct = rows (unique (draws(:, 1:end-3), "rows"));
if (distinct != numel (tasks))
  printf ("only %d distinct draws among %d tasks\n", distinct, numel (tasks));
  failed = true;
endif
## The package's example prints one figure for 1, 2 and 4 workers.
estimates = numerictoolbox_parallel_demo ();
if (numel (estimates) != 3 || any (estimates != estimates(1)))
  printf ("numerictoolbox_parallel_demo: the estimates differ: %s\n", mat2str (estimates, 17));
  failed = true;
endif
exit (failed);
