// varigen: the random-variate library behind the sampling commands.
//
// One shared library (libvarigen.so) exporting exactly the six functions of
// gateway/varigen.h. Every sampling module of a process links the same
// instance, so they share one generator state; the library keeps it and
// nothing else changes it.
//
// Generator
//   Philox4x32-10 (Random123, librandom123-dev), a counter-based generator: a
//   block of 128 random bits is a pure function of a 64-bit key and a 128-bit
//   counter. Each block gives two 64-bit words, low 32-bit output word first.
//
// Seed = state = three signed 64-bit parts (key, counter, position)
//   key       the Philox key: different keys are independent streams, so
//             worker k seeded (k, 0, 0) has a stream of its own;
//   counter   a sub-stream under the key (the high 64 bits of the Philox
//             counter);
//   position  how many 64-bit words of the sub-stream have been used: word w
//             is half w mod 2 of the block numbered floor(w / 2) (the low 63
//             bits of the Philox counter).
//   So the seed (k, c, w) is the stream (k, c) with its first w words used.
//   Every part is read as its 64-bit two's complement pattern, so every value
//   is valid and SetSeed of the three parts GetSeed wrote restores the state
//   exactly. Only the position moves, by one per word; it stays far below 2^53
//   in any real use (at 10^8 words a second, over two years), so a seed that
//   travels through doubles comes back exact.
//   Default seed, which holds at load and which ResetSeed restores: (0, 0, 0).
//   The library buffers the words of 64 blocks at a time; the buffer is a
//   cache of the stream and no part of the state.
//
// Every call advances the state by at least one word, also when its result is
// certain (a count of 0, p 0 or 1, the out-of-domain cases below), so that the
// calls a command makes can be told apart in its seed.
//
// Binomial draws (BinoRand, BinoRand32), exact for every count up to 2^64 - 1
// in O(1) expected time. For p > 0.5 the draw counts failures with 1 - p
// (exact in binary for such p) and returns count minus that draw. With the
// probability p <= 0.5 and the mean count * p:
//   mean < 10   inversion: the cumulative probabilities of 0, 1, 2, ... by the
//               recurrence f(k) = f(k-1) (count-k+1) p / (k q), f(0) = q^count
//               (by squaring for counts below 2^16, else exp(count log1p(-p))),
//               are searched for one uniform; they are kept in a table for the
//               last (count, p), filled as far as draws have reached, so that
//               repeated draws with one (count, p) cost one comparison pass.
//               Counts below 20 (always inversion) with arguments other than
//               the last call's make no table: the same probabilities, made
//               a few at a time until the uniform is below one, give the same
//               draw from the same words (a single trial compares the uniform
//               with q = 1 - p alone unless it lies within 2^-46 of it); the
//               same arguments a second time make the table.
//   mean >= 10  BTRD, Hoermann's transformed rejection with decomposition
//               (1993), with its variable names and constants. For large counts
//               the draw is taken as an offset from the mode m = floor((count+1) p),
//               which is found exactly in 128-bit arithmetic, and the final
//               acceptance test evaluates log(f(m+j)/f(m)) in a form without
//               cancellation (log1p, log1p(x) - x), so counts near 2^64 are as
//               exact as small ones.
//   The set-up of the last (count, p) is kept, so repeated draws skip it.
//
// Gamma draws (GammaRand), scale 1: Marsaglia and Tsang (2000) for shapes of at
// least 1, with the normal deviate from a 256-layer ziggurat and the result
// formed as d + d (v - 1) so that huge shapes keep their spread; shapes below 1
// are boosted, Gamma(a) = Gamma(a + 1) U^(1/a), with U^(1/a) = exp(-E / a) for
// E from a 256-layer exponential ziggurat; a result below 2^-1022 whose factor
// exp(-E / a) is below it too is formed as exp(log Gamma(a + 1) - E / a), so
// that no subnormal value is lost to the factor's underflow.
//
// Every logarithm and exponential of the draws is the library's own (maths.h),
// made of IEEE operations in a fixed order from constant tables, so a seed
// draws the same bits on every processor and system; no draw calls the
// platform's maths library (sqrt, correctly rounded everywhere, is the
// processor's instruction). Every draw rounds to nearest and keeps subnormal
// numbers whatever the caller has set, and hands the caller's environment back
// (fp_mode.h); the seed functions do no floating-point arithmetic.
//
// Out-of-domain arguments (none hangs, none traps, no binomial result is above
// its count; each still uses one word):
//   BinoRand, BinoRand32   p NaN, p <= 0 (-0 and -Inf included)   0
//                          p >= 1 (+Inf included)                  count
//                          count 0                                 0
//   BinoRand32             count < 0: no draw can be made; the count is returned
//                          unchanged, which is never above the count
//   GammaRand              a == 0 (or -0): 0, the limit of the distribution
//                          a == +Inf: +Inf
//                          a < 0, a == -Inf, a NaN: NaN (0x7FF8000000000000)
#pragma once

#include "gateway/varigen.h"
