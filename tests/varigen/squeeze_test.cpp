// The gamma draws' second squeeze, compiled into this test: over shapes from 1
// to 1e12 and normal deviates out to the far tails, with uniforms crowded
// where the exact test's decision turns, it accepts nothing that the exact
// test rejects, so the draws are those of the exact test alone; and it takes
// most of the cases the first squeeze leaves, or it would save nothing.
#include "varigen/gamma.h"
#include "varigen/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

TEST(GammaSqueeze, AcceptsOnlyWhatTheExactTestAccepts) {
  std::mt19937_64 engine(3);
  std::normal_distribution<double> normal;
  for (double a : {1.0, 1.0000001, 1.2, 2.5, 10.0, 100.0, 1e4, 1e6, 1e12}) {
    const double d = a - 1.0 / 3, c = 1.0 / std::sqrt(9.0 * d);
    long left = 0, taken = 0;
    for (long i = 0; i < 2000000; ++i) {
      const double x = normal(engine) * (i % 4 == 0 ? 2.5 : 1.0);
      const double cx = c * x;
      if (cx <= -1.0 || !(cx < 1.0)) continue;
      const double v_1 = cx * (3.0 + cx * (3.0 + cx));
      const double x2 = x * x;
      const double w = static_cast<double>(engine() >> 11) * 0x1.0p-53;
      const double u = i % 2 ? w : 1.0 - w * std::min(1.0, 0.0331 * x2 * x2);  // near the turning point
      if (u < 1.0 - 0.0331 * x2 * x2) continue;  // the first squeeze decides
      ++left;
      if (!(u - 1.0 < varigen::acceptance_lower_bound(d, cx, x2))) continue;
      ++taken;
      ASSERT_LT(std::log(u), 0.5 * x2 + d * varigen::log1pmx(v_1)) << "a = " << a << ", x = " << x << ", u = " << u;
    }
    if (a >= 2.5) {
      EXPECT_GT(taken, left / 2) << "a = " << a;
    }
  }
}

}  // namespace
