## x = polygamma_arguments ()
## Arguments for the bit-for-bit tests of trigamma and tetragamma: doubles
## from random bit patterns (every sign and exponent, negative non-integers
## among them), a range around the poles, and the bounds between the stages.
function x = polygamma_arguments ()
  rand ("state", 20261220);
  any_double = typecast (uint32 (floor (rand (1, 200000) * 2^32)), "double");
  x = [any_double, 60 * rand(1, 100000) - 30, -(1:40) - 0.5, ...
       0, -0, -Inf, Inf, NaN, 1e-4, 1e-4 + eps(1e-4), 8, 8 - eps(8), 12, ...
       -2^52, -2^52 + 0.5, -realmax, realmax, realmin, realmin / 2^52];
endfunction
