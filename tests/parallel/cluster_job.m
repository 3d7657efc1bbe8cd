## cluster_job (mode, modules, hosts, marker): the client's side of the cluster
## test, run where the servers named in the cell hosts can be reached.  Every
## server is told where the modules under test and the task are (addpath, in
## each worker's session), then
##   mode "same"   runs the 24 tasks across the servers with netcellfun and
##                 fails unless every task's bits equal those of this process;
##   mode "stop"   writes the file marker, then runs slow tasks, during which
##                 the test stops the last server: the call must end in an
##                 error and hand back nothing.
## After a stop, "same" on the servers left gives the same bits again: a job
## cut short is run anew where it can run.
## Each server runs its tasks in two worker processes.
## Exits 0 when the check holds, 1 with a line saying why when it does not.
function cluster_job (mode, modules, hosts, marker)
  pkg load parallel;
  tasks = fileparts (mfilename ("fullpath"));
  addpath (modules, tasks);
  conns = pconnect (hosts, struct ("use_tls", false));
  network_set (conns, "nlocaljobs", 2);  # two workers a server, not one a core
  for i = 2:numel (conns)
    reval (sprintf ("addpath ('%s', '%s');", modules, tasks), conns(i));
  endfor
  ok = false;
  switch (mode)
    case "same"
      here = cellfun (@parallel_task, num2cell (1:24), "UniformOutput", false);
      there = netcellfun (conns, @parallel_task, num2cell (1:24), "UniformOutput", false);
      ok = isequal (here, there);
      printf ("%d tasks on %d servers: %s\n", numel (here), numel (hosts),
              merge (ok, "the same bits as in this process", "BITS DIFFER"));
    case "stop"
      fclose (fopen (marker, "w"));
      result = [];
      try
        result = netcellfun (conns, @slow_parallel_task, num2cell (1:96),
                             "UniformOutput", false, "ChunkSize", 1);
        printf ("a server stopped, and yet a result came back (%d cells)\n", numel (result));
      catch err
        ok = isempty (result);
        printf ("a server stopped: the call failed with \"%s\"\n", err.message);
      end_try_catch
  endswitch
  try
    sclose (conns);
  catch
  end_try_catch
  exit (! ok);
endfunction
