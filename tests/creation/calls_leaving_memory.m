## leaks = calls_leaving_memory (cases)
## CASES has a row {name, calls, limit, f} per kind of call: f is called
## CALLS times a round (growth_per_call) and may leave fewer than LIMIT bytes a
## call behind. Gives one line per case that leaves more, or "" when none does.
function leaks = calls_leaving_memory (cases)
  leaks = "";
  for i = 1:rows (cases)
    [name, calls, limit, f] = cases{i, :};
    grown = growth_per_call (f, calls);
    if (grown >= limit)
      leaks = [leaks sprintf("\n  %s: %.1f bytes a call stay behind", name, grown)];
    endif
  endfor
endfunction
