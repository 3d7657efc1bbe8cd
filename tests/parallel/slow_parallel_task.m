## bits = slow_parallel_task (k): parallel_task (k) after half a second, so
## that a job of such tasks is still running when the test stops a server.
function bits = slow_parallel_task (k)
  pause (0.5);
  bits = parallel_task (k);
endfunction
