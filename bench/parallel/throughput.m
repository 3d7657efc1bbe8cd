## throughput (rounds, workers, hosts, chunk): draws per second of one large job, in
## this process and spread over workers, each way in turn for every round
## (one process, then each worker count, then the next round), and prints for
## each way the median over the rounds:
##   THROUGHPUT <tab> where <tab> workers <tab> draws per second <tab> speed-up
## where the speed-up is over the one process of the same run.  The job: 256
## tasks, task k drawing from the key k 2.5e5 binomial draws (count 1000,
## p 0.3) and 2.5e5 gamma draws (shape 2.5), and handing back their sums.
## Without hosts, the workers are local (parcellfun on each count of workers);
## with hosts (a cell of server names), the job runs across those servers
## (netcellfun), each server with workers(i) local processes, and chunk tasks
## for each of them in one call of the server (its ChunkSize); chunk 0 hands
## every server one call of its share, tasks / (servers * workers(i)) tasks for
## each worker.  Every way's
## sums must equal the one process's, or the run fails.
function throughput (rounds, workers, hosts, chunk)
  pkg load parallel;
  tasks = num2cell (1:256);
  each = 2.5e5;
  draws = 2 * each * numel (tasks);
  task = @(k) draw_sums (k, each);
  cluster = nargin > 2;
  if (cluster)
    conns = pconnect (hosts, struct ("use_tls", false));
    here = fileparts (mfilename ("fullpath"));
    for i = 2:numel (conns)
      reval (sprintf ("addpath ('%s', '%s');", fileparts (which ("drawstate")), here), conns(i));
    endfor
  endif
  seconds = zeros (rounds, 1 + numel (workers));
  for r = 1:rounds
    tic;
    reference = cellfun (task, tasks, "UniformOutput", false);
    seconds(r, 1) = toc;
    for i = 1:numel (workers)
      if (cluster)
        network_set (conns, "nlocaljobs", workers(i));
        tic;
        per_worker = merge (chunk > 0, chunk, numel (tasks) / (numel (hosts) * workers(i)));
        got = netcellfun (conns, task, tasks, "UniformOutput", false, "ChunkSize", per_worker);
      else
        tic;
        got = parcellfun (workers(i), task, tasks, "UniformOutput", false);
      endif
      seconds(r, 1 + i) = toc;
      if (! isequal (got, reference))
        error ("throughput: the draws on %d workers differ from one process's", workers(i));
      endif
    endfor
  endfor
  if (cluster)
    sclose (conns);
    where = sprintf ("%d servers, %s", numel (hosts),
                     merge (chunk > 0, sprintf ("ChunkSize %d", chunk), "ChunkSize its share"));
    count = workers * numel (hosts);
  else
    where = "local";
    count = workers;
  endif
  single = median (seconds(:, 1));
  printf ("THROUGHPUT\t%s\t0\t%.4g\t1\n", where, draws / single);
  for i = 1:numel (workers)
    spent = median (seconds(:, 1 + i));
    printf ("THROUGHPUT\t%s\t%d\t%.4g\t%.3g\n", where, count(i), draws / spent, single / spent);
  endfor
endfunction
