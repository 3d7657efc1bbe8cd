## unseeded_job (workers, tasks, pairs): the job of seed_faults.m with no seed
## at all, in the fresh workers of a new session (seed_faults.m starts one
## session per worker count): prints every task's [wins fingerprint].
function unseeded_job (workers, tasks, pairs)
  pkg load parallel;
  out = parcellfun (workers, @(k) pair_task (@() [], pairs), num2cell (1:tasks), "UniformOutput", false);
  printf ("%d ", [out{:}]);
endfunction
