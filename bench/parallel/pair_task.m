## out = pair_task (seed, pairs): one task of seed_faults.m.  Calls seed ()
## (which sets the generator's seed, or leaves it), then draws x ~ gamma(2)
## and y ~ gamma(3), pairs of each, and returns [wins fingerprint]: how many
## pairs have x > y, and the low 32 bits of the first x, by which tasks that
## drew the same stream show.
function out = pair_task (seed, pairs)
  seed ();
  x = shapedraw (repmat (2, 1, pairs));
  y = shapedraw (repmat (3, 1, pairs));
  out = [sum(x > y), double(typecast (x(1), "uint32")(1))];
endfunction
