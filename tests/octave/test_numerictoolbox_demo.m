## The tour: every part runs to its end and prints what the commands give
## beside the host's own functions; the whole tour runs every part.

%!test
%! out = evalc ("numerictoolbox_demo ()");
%! for part = {"logfact", "polygamma", "sampling", "tilecopy", "arrayutil", "linalg"}
%!   assert (! isempty (strfind (out, ["==== " part{1} " ===="])), part{1});
%! endfor
%! assert (! isempty (strfind (out, "The tour went through: 6 parts, every command ran.")));

%!test
%! shown = {"logfact", {"logfact([0 -1 NaN Inf]) = [Inf NaN NaN Inf]"}; ...
%!          "polygamma", {"trigamma:   [Inf Inf NaN NaN 0]", "tetragamma: [-Inf -Inf NaN NaN 0]"}; ...
%!          "sampling", {"column sums all 100: 1", "successdraw repeats: 1, shapedraw repeats: 1"}; ...
%!          "tilecopy", {"same as repmat(A, 2, 3): 1", "complex: same as repmat(Z, [2 2 2]): 1", ...
%!                       "is a cell of size [1 4]"}; ...
%!          "arrayutil", {"valuetally(x)             = [1 3 1 0 1]", ...
%!                        "full(refillsparse(s, v))  = [10 0 40;0 30 0;20 0 0]", "(shares P's storage)"}; ...
%!          "linalg", {"fwdsubst(L, b)  = [1 2;1 2;1 2]", "flopcount after three charges: 64000036"}};
%! for k = 1:rows (shown)
%!   out = evalc (sprintf ("numerictoolbox_demo ('%s')", shown{k, 1}));
%!   for line = shown{k, 2}
%!     assert (! isempty (strfind (out, line{1})), "%s: %s", shown{k, 1}, line{1});
%!   endfor
%! endfor

%!error <no part named nothing; the parts: logfact, polygamma, sampling, tilecopy, arrayutil, linalg> numerictoolbox_demo ("nothing")
%!error <no part named 3> numerictoolbox_demo (3)
