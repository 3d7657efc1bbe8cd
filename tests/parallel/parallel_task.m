## bits = parallel_task (k): the draws of task k, as the bit patterns of every
## value, from a stream that belongs to the task alone (key k).  The task draws
## with every sampling command: binomial draws by inversion (small means) and
## by BTRD (large means), multinomial counts, gamma draws on both sides of
## shape 1, and at last the seed that the draws leave, which says how many
## words they used.  So two runs of task k agree bit for bit exactly when every
## command drew the same values in the same order.
function bits = parallel_task (k)
  drawstate ([k 0 0]);
  binomial = successdraw ([0.02 0.3 0.7], [40 1e6 5e3]);
  counts = urncounts ([0.2 0.5; 0.3 0.25; 0.5 0.25], 1000);
  gamma = shapedraw ([0.3 1 2.5 40]);
  seed = drawstate ();
  bits = typecast ([binomial(:); counts(:); gamma(:); seed(:)], "uint64");
endfunction
