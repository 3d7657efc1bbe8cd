## Arguments that Octave holds in a form of its own (a range, a diagonal
## matrix, a complex array) are converted when a module first asks
## for their data; Octave loses the dimension list it made for such an
## argument if the module asked for its shape before. The commands that read
## an argument's data ask for it first, so repeated calls leave nothing behind
## (heapinuse, a test-only module, gives the allocator's bytes in use).

%!test
%! z = complex ([0.5; 0.5], 0);
%! cases = {"logfact of a range", 2000, 8, @() logfact (1:3);
%!          "logfact of a complex array", 2000, 8, @() logfact ([1 2] + 1i);
%!          "trigamma of a range", 2000, 8, @() trigamma (1:3);
%!          "tetragamma of a diagonal matrix", 2000, 8, @() tetragamma (eye (2));
%!          "shapedraw of a range", 2000, 8, @() shapedraw (1:3);
%!          "successdraw, range of counts", 2000, 8, @() successdraw (0.5, 1:3);
%!          "successdraw, complex p", 2000, 8, @() successdraw ([0.5 0.5] + 0i, [2 3]);
%!          "urncounts, complex p", 2000, 8, @() urncounts (z, 10);
%!          "fwdsubst, diagonal T", 2000, 8, @() fwdsubst (eye (2), [1; 2]);
%!          "backsubst, range b", 2000, 8, @() backsubst (2, 1:3);
%!          "tilecopy, range of counts", 2000, 8, @() tilecopy (1, 1:2)};
%! leaks = calls_leaving_memory (cases);
%! assert (isempty (leaks), leaks);

## Complex sparse arguments, whose column count the commands read: Octave
## converts them to separate parts on the first data request, and the
## commands ask for it first here too (an element-wise command copies its
## argument before that: Octave 7 writes past the end of its copy of a
## converted complex sparse array).
%!test
%! global flopcount
%! flopcount = 0;
%! cases = {"trigamma of complex sparse", 2000, 8, @() trigamma (sparse ([2i 3]));
%!          "tetragamma of complex sparse", 2000, 8, @() tetragamma (sparse ([2i 3]));
%!          "logfact of complex sparse", 2000, 8, @() logfact (sparse ([2i 3]));
%!          "logfact, complex sparse d", 2000, 8, @() logfact ([1 2], sparse (2i));
%!          "urncounts, complex sparse n", 2000, 8, @() urncounts ([.5; .5], sparse (3i));
%!          "valuetally, complex sparse n", 2000, 8, @() valuetally ([1 2], sparse (3 + 1i));
%!          "opcharge, complex sparse count", 2000, 8, @() opcharge (sparse (2i))};
%! leaks = calls_leaving_memory (cases);
%! clear -global flopcount
%! assert (isempty (leaks), leaks);
