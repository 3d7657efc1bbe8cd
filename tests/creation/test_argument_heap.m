## Arguments that Octave holds in a form of its own (a range, a diagonal
## matrix, a complex array) are converted when a module first asks
## for their data; Octave loses the dimension list it made for such an
## argument if the module asked for its shape before. The commands that read
## an argument's data ask for it first, so repeated calls leave nothing behind
## (heapinuse, a test-only module, gives the allocator's bytes in use).

%!test
%! z = complex ([0.5; 0.5], 0);
%! cases = {"logfact of a range",            @() logfact (1:3);
%!          "logfact of a complex array",    @() logfact ([1 2] + 1i);
%!          "trigamma of a range",           @() trigamma (1:3);
%!          "tetragamma of a diagonal matrix", @() tetragamma (eye (2));
%!          "shapedraw of a range",          @() shapedraw (1:3);
%!          "successdraw, range of counts",  @() successdraw (0.5, 1:3);
%!          "successdraw, complex p",        @() successdraw ([0.5 0.5] + 0i, [2 3]);
%!          "urncounts, complex p",          @() urncounts (z, 10);
%!          "fwdsubst, diagonal T",          @() fwdsubst (eye (2), [1; 2]);
%!          "backsubst, range b",            @() backsubst (2, 1:3);
%!          "tilecopy, range of counts",     @() tilecopy (1, 1:2)};
%! leaks = "";
%! for i = 1:rows (cases)
%!   [name, f] = cases{i, :};
%!   grown = growth_per_call (f, 2000);
%!   if (grown >= 8)
%!     leaks = [leaks sprintf("\n  %s: %.1f bytes a call stay behind", name, grown)];
%!   endif
%! endfor
%! assert (isempty (leaks), leaks);
