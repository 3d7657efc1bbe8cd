// Draws of counts below 20 with a p unlike the last call's, which the library
// makes without a set-up, against the draws of the set-up it makes when the
// same arguments come again: with the generator's words chosen, both must give
// the same result and take the same words, at the uniforms that decide a draw
// (beside q for one trial, above every cumulative probability, where the
// uniform is drawn again) and at random ones.
#include "varigen/generator.h"
#include "varigen/varigen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The word whose uniform is u (a multiple of 2^-53 in [0, 1)).
std::uint64_t word_of(double u) { return static_cast<std::uint64_t>(std::ldexp(u, 53)) << 11; }

constexpr std::uint64_t kTop = ~std::uint64_t{0};  // the uniform 1 - 2^-53

// The next words of the stream are `first`, then a fixed pattern.
void next_words(const std::vector<std::uint64_t>& first) {
  for (unsigned i = 0; i < varigen::kWordsPerRefill; ++i)
    varigen::generator.word[i] = i < first.size() ? first[i] : 0x9e3779b97f4a7c15u * (i + 1);
  varigen::generator.next = 0;
}

struct Outcome {
  std::uint64_t draw;
  unsigned words;
};

// The draw of (n, p) from the words given, first without a set-up (the call
// before was for other arguments), then with one (the same arguments again).
void expect_alike(std::uint64_t n, double p, const std::vector<std::uint64_t>& words, unsigned* redrawn) {
  BinoRand(25, 0.3);  // a set-up for other arguments
  BinoRand(n == 7 ? 8 : 7, 0.123);
  Outcome fresh, kept;
  next_words(words);
  fresh.draw = BinoRand(n, p);
  fresh.words = varigen::generator.next;
  next_words(words);
  kept.draw = BinoRand(n, p);
  kept.words = varigen::generator.next;
  EXPECT_EQ(fresh.draw, kept.draw) << "n " << n << ", p " << std::hexfloat << p << ", first uniform "
                                   << static_cast<double>(words[0] >> 11) * 0x1.0p-53;
  EXPECT_EQ(fresh.words, kept.words) << "n " << n << ", p " << std::hexfloat << p;
  *redrawn += fresh.words > 1;
}

TEST(SmallCounts, OneTrialBesideQ) {
  // p within a few units of 2^-55 of 1 - u: q = 1 - p exact or rounded either
  // way, the probability of 0 at u, just below or just above it; and the
  // mirror 1 - p.
  unsigned redrawn = 0;
  for (double u : {0.5, 0.5 + 0x1.0p-53, 0.6, 0.75, 0.9, 0.999, 1 - 0x1.0p-40, 1 - 0x1.0p-52}) {
    for (int k = -40; k <= 40; ++k) {
      const double p = (1 - u) + k * 0x1.0p-55;
      if (!(p > 0 && p <= 0.5)) continue;
      expect_alike(1, p, {word_of(u), word_of(0.25)}, &redrawn);
      expect_alike(1, 1 - p, {word_of(u), word_of(0.25)}, &redrawn);
    }
  }
}

TEST(SmallCounts, UniformAboveEveryProbability) {
  // The top uniform, beyond the sum of the probabilities for some p, is drawn
  // again; p spread over the binades down to the smallest subnormal.
  unsigned redrawn = 0;
  std::mt19937_64 g(35);
  for (std::uint64_t n = 1; n < 20; ++n) {
    for (int binade = 1; binade <= 1074; binade += (binade < 70 ? 1 : 50)) {
      const double p = std::ldexp(1.0 + static_cast<double>(g() >> 12) * 0x1.0p-52, -binade);
      expect_alike(n, p, {kTop, kTop, g()}, &redrawn);
      expect_alike(n, 1 - p, {kTop, kTop, g()}, &redrawn);
    }
  }
  EXPECT_GT(redrawn, 0u) << "no case reached beyond the probabilities";
}

TEST(SmallCounts, RandomUniforms) {
  std::mt19937_64 g(2027);
  unsigned redrawn = 0;
  for (std::uint64_t n = 1; n < 20; ++n) {
    for (int i = 0; i < 2000; ++i) {
      const double p = (static_cast<double>(g() >> 11) + 0.5) * 0x1.0p-53;
      expect_alike(n, p, {g(), g(), g()}, &redrawn);
    }
  }
}

}  // namespace
