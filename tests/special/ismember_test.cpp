// ismember_sorted: one merge-like pass over two ascending lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "gateway/mexapi.h"
#include "special/special.h"

namespace {

// Feeds pairs of lists to ismember_sorted and compares the 0 or 1 it gives for each value with the
// expected marks. All tests go through marks(), which turns the returned array into a vector and
// frees it. Hand-made cases cover the ends of the walk, repeats, NaN and unsorted input, and
// random sorted lists are checked against std::binary_search.
const double kNaN = std::nan("");

std::vector<std::int32_t> marks(const std::vector<double>& values, const std::vector<double>& set) {
  std::int32_t* r = ismember_sorted(values.data(), static_cast<std::uint32_t>(values.size()),
                                    set.data(), static_cast<std::uint32_t>(set.size()));
  // The caller owns the returned array, so the marks are copied out before mxFree releases it.
  std::vector<std::int32_t> out(r, r + values.size());
  mxFree(r);
  return out;
}

struct Case {
  std::vector<double> values, set;
  std::vector<std::int32_t> expected;
  const char* why;
};

TEST(IsmemberSorted, Cases) {
  const double inf = INFINITY;
  // In the unsorted case the walk has already moved past 1 in the set while looking for 3, and it
  // does not go back, so 1 gets 0.
  const Case cases[] = {
      {{1, 2, 3, 5}, {2, 3, 4}, {0, 1, 1, 0}, "the walk ends at 5, beyond every set element"},
      {{2, 2, 2}, {2}, {1, 1, 1}, "repeated values each marked"},
      {{1, 2, 2, 3}, {2, 2}, {0, 1, 1, 0}, "repeated set elements"},
      {{1, 2, 3}, {}, {0, 0, 0}, "empty set"},
      {{}, {1, 2}, {}, "no values"},
      {{0, 1, 7, 9}, {-5, 1, 7, 100}, {0, 1, 1, 0}, "set elements skipped on both sides"},
      {{-0.0}, {0.0}, {1}, "-0 equals +0"},
      {{0.0}, {-0.0}, {1}, "+0 equals -0"},
      {{1, kNaN, 2}, {1, 2}, {1, 0, 1}, "a NaN value is marked 0 and does not move the walk"},
      {{1, 2, 3}, {1, kNaN, 2, 3}, {1, 0, 0}, "a NaN in the set stops the walk there"},
      {{3, 1}, {1, 3}, {1, 0}, "unsorted values: 1 is looked for after 3"},
      {{-inf, 5, inf}, {-inf, inf}, {1, 0, 1}, "infinities"},
      {{10, 20}, {1, 2, 3}, {0, 0}, "every value beyond the set"},
      {{1, 2}, {5, 6}, {0, 0}, "every value before the set"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(marks(c.values, c.set), c.expected) << c.why;
  }
}

TEST(IsmemberSorted, ZeroFilledOnEarlyReturn) {
  // The walk stops at the first value beyond the set; the rest of the result
  // is the allocator's zeros, also for a long tail.
  std::vector<double> values(5000);
  // Each value equals its index, so only slot 3 is marked and the walk ends at slot 4.
  for (std::size_t i = 0; i < values.size(); i++) values[i] = static_cast<double>(i);
  std::vector<std::int32_t> expected(values.size(), 0);
  expected[3] = 1;
  EXPECT_EQ(marks(values, {3}), expected);
}

TEST(IsmemberSorted, AgreesWithBinarySearchOnSortedLists) {
  std::mt19937_64 gen(13);
  for (int round = 0; round < 200; round++) {
    // Up to 299 elements from just 200 distinct numbers make repeats common, and either list can
    // be empty.
    std::vector<double> values(gen() % 300), set(gen() % 300);
    for (double& v : values) v = static_cast<double>(gen() % 200) - 100;
    for (double& v : set) v = static_cast<double>(gen() % 200) - 100;
    std::sort(values.begin(), values.end());
    std::sort(set.begin(), set.end());
    std::vector<std::int32_t> expected;
    for (double v : values) expected.push_back(std::binary_search(set.begin(), set.end(), v) ? 1 : 0);
    ASSERT_EQ(marks(values, set), expected) << "round " << round;
  }
}

}  // namespace
