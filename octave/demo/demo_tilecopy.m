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
x = rand (1000);
tic; B = tilecopy (x, 4, 4); t1 = toc;
tic; C = repmat (x, 4, 4); t2 = toc;
printf ("1000x1000 by [4 4]: tilecopy %.1f ms, repmat %.1f ms, equal %d\n", 1e3 * t1, 1e3 * t2, isequal (B, C));
