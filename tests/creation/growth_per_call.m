## grown = growth_per_call (f, calls)
## The allocator's bytes in use (heapinuse) gained per call of f: the least
## over three rounds of CALLS calls (default 2000), after as many calls again
## as the rounds make. Octave's own caches grow now and then over the first
## few thousand calls (an error path keeps up to 100 kB), and then stop; a
## leak grows in every round.
function grown = growth_per_call (f, calls = 2000)
  for k = 1:3 * calls
    f ();
  endfor
  grown = Inf;
  for round = 1:3
    before = heapinuse ();
    for k = 1:calls
      f ();
    endfor
    grown = min (grown, (heapinuse () - before) / calls);
  endfor
endfunction
