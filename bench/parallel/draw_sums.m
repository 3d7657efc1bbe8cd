## sums = draw_sums (k, each): one task of throughput.m, from the key k: the
## sums of each binomial draws (count 1000, p 0.3) and each gamma draws
## (shape 2.5).
function sums = draw_sums (k, each)
  drawstate ([k 0 0]);
  sums = [sum(successdraw (0.3, repmat (1000, 1, each))), sum(shapedraw (repmat (2.5, 1, each)))];
endfunction
