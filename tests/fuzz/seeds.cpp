// Writes the fuzzer's seed corpus: the calls that the unit tests make, one
// file per call, in the input layout of calls.h.
//   fuzz_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/calls.h"

using fuzzcall::Writer;
using namespace fuzzcall;

namespace {

// Builds the corpus as a list of Writers, one complete call each, which main then writes out as
// numbered binary files. A Writer is started with a command and the call's counts, its arguments
// are chained on in order, and add moves the finished call to the end of the list. File numbers
// follow the order of the add calls, so a seed inserted in the middle renames the ones after it.
// Ordinary calls stand beside ones with wrong counts, mismatched sizes and extreme values, so that
// refusals are seeded as well as results.
std::vector<Writer> seeds() {
  std::vector<Writer> s;
  auto add = [&](Writer w) { s.push_back(std::move(w)); };
  // Both values are picked from kValues by position, so reordering that table changes what the
  // seeds below contain.
  const double nan = kValues[13], inf = kValues[14];

  // Special functions: plain, negative, poles, every class, sparse, two arguments.
  add(Writer(kLogfact, 1, 1).row({0.5, 1, 2.5, 10}));
  add(Writer(kLogfact, 1, 2).row({3, 4.5, 10}).number(2));
  add(Writer(kLogfact, 0, 1).full(mxINT8_CLASS, {2, 2}, {1, 2, -3, 127}));
  add(Writer(kLogfact, 1, 1).full(mxSINGLE_CLASS, {1, 3}, {0.5, 171.7, -0.0}));
  // The inner lists are the stored rows of each column, with the values in the same order: 2.5 at
  // (0,0), 7 at (2,0) and 0.5 at (1,1), which leaves three of the six places unstored.
  add(Writer(kLogfact, 1, 1).sparse(3, {{0, 2}, {1}}, {2.5, 7, 0.5}));
  add(Writer(kLogfact, 1, 2).row({5}).sparse(1, {{}}, {}, 1, 3.0));  // a sparse scalar storing nothing
  add(Writer(kLogfact, 2, 0));
  add(Writer(kTrigamma, 1, 1).row({-0.5, 1, 100, 0, nan, -inf, 1e-300}));
  // 2^64 - 2048 is the largest double below 2^64, because doubles in that range lie 2048 apart;
  // 2^64 itself would not fit a uint64.
  add(Writer(kTrigamma, 1, 1).full(mxUINT64_CLASS, {1, 2}, {1, 0x1p64 - 2048}));
  add(Writer(kTetragamma, 1, 1).full(mxDOUBLE_CLASS, {2, 1, 2}, {-2.5, 0.3, 1e15, -1}, {1, 2, 3, 4}));
  add(Writer(kTetragamma, 1, 1).sparse(4, {{0, 1, 2, 3}}, {1, 2, 3, 4}));

  // Sampling: broadcasting, counts of every class and range, seeds.
  add(Writer(kSuccessdraw, 1, 2).real({3, 4}, {0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3})
          .full(mxINT8_CLASS, {1, 1}, {10}));
  // One probability is set against four counts; the last, 2^63, is one more than a signed 64-bit
  // integer can hold.
  add(Writer(kSuccessdraw, 1, 2).number(0.3).row({10, 1000, 1e9, 0x1p63}));
  add(Writer(kSuccessdraw, 1, 2).full(mxSINGLE_CLASS, {1, 2}, {0.5, 1}).full(mxUINT64_CLASS, {1, 2}, {0x1p63, 7}));
  // Two probabilities against three counts: neither is a scalar and the sizes differ.
  add(Writer(kSuccessdraw, 1, 2).row({0.5, 0.5}).row({1, 2, 3}));
  add(Writer(kSuccessdraw, 0, 2).row({}).full(mxUINT32_CLASS, {0, 3}, {}));
  add(Writer(kSuccessdraw, 1, 2).number(nan).row({-1, 2.5}));
  add(Writer(kUrncounts, 1, 2).real({3, 1}, {0.2, 0.3, 0.5}).number(10));
  // Stored by columns, the probabilities are (0.5, 0.5, 0) and (1, 0, 0), so each column sums to 1
  // and contains a zero.
  add(Writer(kUrncounts, 1, 2).full(mxSINGLE_CLASS, {3, 2}, {0.5, 0.5, 0, 1, 0, 0}).full(mxUINT8_CLASS, {1, 1}, {5}));
  add(Writer(kUrncounts, 1, 2).real({2, 1}, {0.5, 0.5}).number(0x1p64 - 2048));
  add(Writer(kUrncounts, 1, 2).real({2, 1}, {0.5, 0.5}).sparse(1, {{}}, {}, 1, 7.0));
  add(Writer(kShapedraw, 1, 1).row({0.5, 2.5, 30, 0, -1, nan, inf}));
  add(Writer(kShapedraw, 1, 1).full(mxINT16_CLASS, {2, 2}, {1, 2, 3, 4}));
  add(Writer(kDrawstate, 1, 0));
  add(Writer(kDrawstate, 1, 1).row({1, 2, 3}));
  add(Writer(kDrawstate, 0, 1).number(0));
  // -2^63 is the lowest int64, so negating it in that type would overflow.
  add(Writer(kDrawstate, 1, 1).full(mxINT64_CLASS, {3, 1}, {-0x1p63, 0x1p62, 5}));
  add(Writer(kDrawstate, 2, 1).row({1, 2}));

  // Replication: every class, complex, N-d, the hand-off, sizes that overflow.
  add(Writer(kTilecopy, 1, 3).real({2, 3}, {1, 2, 3, 4, 5, 6}).number(2).number(3));
  add(Writer(kTilecopy, 1, 2).full(mxINT16_CLASS, {2, 1}, {1, -2}, {3, 4}).row({2, 2, 2}));
  // The final 0 makes the result empty, yet 2^31 * 1e15 is about 2e24 and passes 2^64 before that
  // factor is reached.
  add(Writer(kTilecopy, 1, 4).full(mxUINT8_CLASS, {1, 1}, {255}).number(0x1p31).number(1e15).number(0));
  // Here the input is the empty one, and the counts alone overflow when multiplied.
  add(Writer(kTilecopy, 1, 4).cell({0, 0}).number(0x1p31).number(1e15).full(mxUINT8_CLASS, {1, 1}, {255}));
  add(Writer(kTilecopy, 2, 2, kXtileRefuses).chars("ab").number(2));
  add(Writer(kTilecopy, 1, 2, kXtileLeavesSlots).logical({1, 2}, {1, 0}).number(3));
  add(Writer(kTilecopy, 1, 2).sparse(2, {{1}}, {4}).number(2));
  add(Writer(kTilecopy, 1, 3).full(mxSINGLE_CLASS, {1, 2, 2}, {1, 2, 3, 4}).full(mxINT8_CLASS, {1, 2}, {-1, 2}).number(1));
  // The array has no elements, but its second dimension would become 2^63 * 2^62 = 2^125.
  add(Writer(kTilecopy, 1, 2).real({0, std::size_t{1} << 63}, {}).row({2, 0x1p62}));
  add(Writer(kTilecopy, 1, 1).number(1));

  // Tally: with and without n, out of bounds, every class.
  add(Writer(kValuetally, 1, 1).row({1, 2, 3, 3}));
  add(Writer(kValuetally, 1, 2).row({1, 2, 3}).number(5));
  add(Writer(kValuetally, 1, 1).full(mxINT32_CLASS, {1, 5}, {4, 1, 1, 2, 4}));
  // The value 6 lies just past n = 5.
  add(Writer(kValuetally, 1, 2).row({1, 2, 6}).number(5));
  add(Writer(kValuetally, 1, 2).row({0.5, 1.5}).sparse(1, {{}}, {}, 1, 9.0));
  add(Writer(kValuetally, 1, 1).row({nan, -1, 0x1p63}));

  // Sparse refill, alias test, in-place store.
  add(Writer(kRefillsparse, 1, 2).sparse(3, {{0, 2}, {}, {1}}, {1, 2, 3}).row({4, 5, 6}));
  add(Writer(kRefillsparse, 1, 2).sparse(3, {{0}}, {1}, 2, 8.0).full(mxDOUBLE_CLASS, {1, 1}, {1}, {2}));
  // One value is stored but two are supplied.
  add(Writer(kRefillsparse, 2, 2).sparse(2, {{0}}, {1}).row({1, 2}));
  // The second argument is the first array itself; the next seed passes equal values in a separate
  // array, so only identity tells the two calls apart.
  add(Writer(kAliascheck, 1, 2).row({1, 2}).alias(0));
  add(Writer(kAliascheck, 1, 2).row({1, 2}).row({1, 2}));
  add(Writer(kPairstore, 0, 6)
          .row({1, 2}).row({3, 4}).real({2, 3}, {0, 0, 0, 0, 0, 0}).real({2, 3}, {0, 0, 0, 0, 0, 0}).number(0)
          .full(mxINT32_CLASS, {1, 1}, {2}));
  // The fourth argument is the third array again, so both targets share one buffer.
  add(Writer(kPairstore, 0, 6)
          .row({1, 2}).row({3, 4}).real({2, 3}, {0, 0, 0, 0, 0, 0}).alias(2).number(0).full(mxINT32_CLASS, {1, 1}, {1}));
  // The targets have three columns, so 4 is out of range.
  add(Writer(kPairstore, 0, 6)
          .row({1, 2}).row({3, 4}).real({2, 3}, {0, 0, 0, 0, 0, 0}).real({2, 3}, {0, 0, 0, 0, 0, 0}).number(0)
          .full(mxINT32_CLASS, {1, 1}, {4}));
  add(Writer(kPairstore, 0, 6)
          .row({1, 2}).row({3, 4}).real({2, 3}, {0, 0, 0, 0, 0, 0}).real({2, 3}, {0, 0, 0, 0, 0, 0}).number(0)
          .number(2));

  add(Writer(kPairstore32, 0, 6)
          .row({1, 2}).row({3, 4}).real({2, 3}, {0, 0, 0, 0, 0, 0}).real({2, 3}, {0, 0, 0, 0, 0, 0}).number(0)
          .full(mxINT32_CLASS, {1, 1}, {3}));
  // 2^31 columns is one more than a 32-bit int holds, and with zero rows the array needs no
  // element storage.
  add(Writer(kPairstore32, 0, 6)
          .row({}).row({}).real({0, std::size_t{1} << 31}, {}).real({0, std::size_t{1} << 31}, {}).number(0)
          .full(mxINT32_CLASS, {1, 1}, {1}));

  // Triangular solves.
  add(Writer(kFwdsubst, 1, 2).real({3, 3}, {2, 1, 1, 0, 3, 1, 0, 0, 4}).real({3, 2}, {1, 2, 3, 4, 5, 6}));
  // By columns this is [1 2; 0 0], with a zero on the diagonal.
  add(Writer(kBacksubst, 1, 2).real({2, 2}, {1, 0, 2, 0}).real({2, 1}, {1, 1}));
  add(Writer(kBacksubst, 1, 2).real({0, 0}, {}).real({0, 5}, {}));
  add(Writer(kFwdsubst, 2, 2).real({2, 2}, {1, 0, 0, 1}).real({2, 1}, {1, 1}));

  // The operation counter: with a global, without, stale sparse count.
  add(Writer(kOpcharge, 0, 1, 4).number(5).number(10));
  add(Writer(kOpcharge, 0, 1).full(mxUINT64_CLASS, {1, 1}, {0x1p64 - 2048}));
  add(Writer(kOpcharge, 0, 1, 4).sparse(1, {{}}, {}, 1, 6.0).number(1));
  add(Writer(kOpcharge, 0, 1, 4).number(-1).full(mxINT32_CLASS, {1, 1}, {3}));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  int k = 0;
  // The returned vector is kept alive for the whole loop, so the references stay valid.
  for (const Writer& w : seeds()) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%03d", k++);
    // The folder must already exist, since ofstream does not create one. Binary mode keeps the
    // bytes untranslated, and the temporary stream closes the file at the end of the statement.
    std::ofstream(std::string(argv[1]) + name, std::ios::binary) << w.bytes();
  }
  return 0;
}
