## applied = host_setting (name, value)
## Sets the interpreter setting NAME (sparse_auto_mutate, optimize_range,
## optimize_diagonal_matrix, optimize_permutation_matrix: each changes the
## form in which Octave holds the values that a module receives or returns)
## to VALUE. Where this Octave has no such setting, nothing changes and
## applied is false. A setting counts only as a built-in function: an Octave
## that made one obsolete keeps a function file of that name that has no
## effect (sparse_auto_mutate from Octave 9 on).
function applied = host_setting (name, value)
  applied = exist (name) == 5;
  if (applied)
    feval (name, value);
  endif
endfunction
