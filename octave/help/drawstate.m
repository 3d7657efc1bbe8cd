## -*- texinfo -*-
## @deftypefn  {} {@var{seed} =} drawstate ()
## @deftypefnx {} {} drawstate (@var{new_seed})
## @deftypefnx {} {@var{seed} =} drawstate (@var{new_seed})
## Read, set or reset the seed of the sampling commands.
##
## The seed is the whole state of the generator behind @code{successdraw},
## @code{urncounts} and @code{shapedraw}: three whole numbers, returned as a
## 3-by-1 double column.  @code{drawstate (@var{new_seed})} with any three
## numbers (row, column or other shape, any numeric class) sets the seed, each
## part truncated toward zero (NaN gives 0, values beyond the signed 64-bit
## range give its nearest end); @code{drawstate (0)} restores the default
## seed.  With an input, the seed returned is the one after the change.
##
## One seed serves the whole Octave session, from its start until Octave
## exits: @code{clear all}, @code{clear functions}, @code{clear mex} or
## @code{clear drawstate} unload the commands but leave the seed where it was,
## as they leave the state of @code{rand}.  The seed at the start of a session
## is the default one.
##
## Giving back a seed that @code{drawstate} returned makes the next draws
## repeat:
## @example
## s = drawstate ();
## a = successdraw (0.3 * ones (1, 5), 100);
## drawstate (s);
## isequal (successdraw (0.3 * ones (1, 5), 100), a)   % true
## @end example
##
## The same seed and the same calls give the same draws in every release of
## the toolbox, unless its NEWS says that a stream changed, and why: in
## Octave, @code{news numerictoolbox} once the package is installed (in the
## sources, docs/streams.md).
## @seealso{successdraw, urncounts, shapedraw}
## @end deftypefn
