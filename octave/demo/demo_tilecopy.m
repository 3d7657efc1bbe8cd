## tilecopy beside Octave's repmat.
A = [1 2; 3 4];
printf ("tilecopy (A, 2, 3) with A = [1 2; 3 4]:\n");
disp (tilecopy (A, 2, 3));
printf ("same as repmat (A, 2, 3): %d\n", isequal (tilecopy (A, 2, 3), repmat (A, 2, 3)));
printf ("tilecopy (int8 (A), [1 1 4]) has size %s, class %s\n", ...
        mat2str (size (tilecopy (int8 (A), [1 1 4]))), class (tilecopy (int8 (A), [1 1 4])));
Z = A + 1i * A;
printf ("complex: same as repmat (Z, [2 2 2]): %d\n", isequal (tilecopy (Z, [2 2 2]), repmat (Z, [2 2 2])));
printf ("tilecopy ('ab', 2, 2), handed to repmat:\n");
disp (tilecopy ("ab", 2, 2));
printf ("tilecopy (A, [2; 3]) reads one count from a column (a 2-by-2 tiling): size %s\n", ...
        mat2str (size (tilecopy (A, [2; 3]))));
try
  tilecopy (A, -1);
catch err
  printf ("tilecopy (A, -1) is refused, as it should be, with: %s\n", err.message);
end_try_catch

%!test
%! out = evalc ('numerictoolbox_demo ("tilecopy")');
%! assert (! isempty (strfind (out, "same as repmat (A, 2, 3): 1")));
%! assert (! isempty (strfind (out, "complex: same as repmat (Z, [2 2 2]): 1")));
