// The generator core and the deviates of varigen, compiled into this test: the
// published known answers of Philox4x32-10, the layout of the stream behind the
// seed, the normal and exponential ziggurats, and log(1 + x) - x.
#include "tests/varigen/fit.h"
#include "varigen/generator.h"
#include "varigen/varigen.h"

#include <Random123/philox.h>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using varigen_test::chi_square_fit;
using varigen_test::kSampleScale;

// Known answers published with Random123 for philox4x32 with 10 rounds.
TEST(Philox, KnownAnswers) {
  struct row {
    philox4x32_ctr_t ctr;
    philox4x32_key_t key;
    std::uint32_t expected[4];
  };
  const row rows[] = {
      {{{0, 0, 0, 0}}, {{0, 0}}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
      {{{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff}}, {{0xffffffff, 0xffffffff}},
       {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
      {{{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344}}, {{0xa4093822, 0x299f31d0}},
       {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
  };
  for (const row& r : rows) {
    const philox4x32_ctr_t out = philox4x32(r.ctr, r.key);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out.v[i], r.expected[i]) << "word " << i;
  }
}

// Word w of the stream (key, counter) is half w mod 2 of the Philox block
// with counter (w / 2 low, high, counter low, high) under the key.
std::uint64_t expected_word(std::uint64_t key, std::uint64_t counter, std::uint64_t w) {
  const std::uint64_t block = (w >> 1) & ((std::uint64_t{1} << 63) - 1);
  const philox4x32_ctr_t ctr = {{static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(block >> 32),
                                 static_cast<std::uint32_t>(counter), static_cast<std::uint32_t>(counter >> 32)}};
  const philox4x32_key_t k = {{static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(key >> 32)}};
  const philox4x32_ctr_t out = philox4x32(ctr, k);
  return (w & 1) ? (out.v[2] | std::uint64_t{out.v[3]} << 32) : (out.v[0] | std::uint64_t{out.v[1]} << 32);
}

TEST(Stream, DefaultSeedStartsWithTheZeroKnownAnswer) {
  ResetSeed();
  EXPECT_EQ(varigen::random_word(), 0xe169c58d6627e8d5u);
  EXPECT_EQ(varigen::random_word(), 0x9b00dbd8bc57ac4cu);
}

// Seeds at odd positions, across refills of the buffer, with negative parts,
// and at the end of the positions, where the stream wraps to its start.
TEST(Stream, WordsFollowTheSeed) {
  struct row {
    std::int64_t key, counter, position;
  };
  const row rows[] = {{0, 0, 0},   {1, 0, 0},         {0, 1, 0},          {5, 7, 1},
                      {5, 7, 127}, {-1, -1, 255},     {123456789, 0, -3}, {INT64_MIN, INT64_MAX, INT64_MAX - 2},
                      {3, 9, 1000001}};
  for (const row& r : rows) {
    SetSeed(r.key, r.counter, r.position);
    for (std::uint64_t i = 0; i < 300; ++i) {
      const std::uint64_t w = static_cast<std::uint64_t>(r.position) + i;
      ASSERT_EQ(varigen::random_word(), expected_word(r.key, r.counter, w))
          << "seed " << r.key << " " << r.counter << " " << r.position << ", word " << i;
    }
    std::int64_t k, c, p;
    GetSeed(&k, &c, &p);
    EXPECT_EQ(k, r.key);
    EXPECT_EQ(c, r.counter);
    EXPECT_EQ(static_cast<std::uint64_t>(p), static_cast<std::uint64_t>(r.position) + 300);
  }
}

// Both ways of filling the buffer give Random123's words: block numbers that
// carry into their high half, counters with both halves set, and the wrap of
// the positions at the end of the stream.
TEST(Stream, VectorAndPortableRefillsAgree) {
  const std::int64_t seeds[][3] = {{0, 0, 0},
                                   {0x0123456789abcdef, 0x7edcba9876543210, (std::int64_t{1} << 33) - 7},
                                   {-5, INT64_MIN, INT64_MAX - 40},
                                   {9, 3, (std::int64_t{1} << 32) * 3 + 1}};
  for (const auto& seed : seeds) {
    for (bool vector_units : {false, true}) {
      SetSeed(seed[0], seed[1], seed[2]);
      varigen::refill_words_by(vector_units);
      const std::uint64_t start = varigen::generator.start;
      for (unsigned i = 0; i < varigen::kWordsPerRefill; ++i)
        ASSERT_EQ(varigen::generator.word[i], expected_word(seed[0], seed[1], start + i))
            << "vector units " << vector_units << ", word " << i;
    }
  }
}

// Bins of width 1/4 out to 4, with the ziggurat's tail (beyond r = 3.654) in
// the last bins, compared with the exact probabilities.
template <class Draw, class Cdf>
varigen_test::fit_result fit_continuous(Draw draw, Cdf cdf, const std::vector<double>& edges, long draws) {
  std::vector<long> count(edges.size() + 1);
  for (long i = 0; i < draws; ++i) {
    const double x = draw();
    std::size_t b = 0;
    while (b < edges.size() && x >= edges[b]) ++b;
    ++count[b];
  }
  std::vector<double> prob;
  double below = 0;
  for (double e : edges) {
    const double c = cdf(e);
    prob.push_back(c - below);
    below = c;
  }
  prob.push_back(1 - below);
  return chi_square_fit(prob, count);
}

TEST(Ziggurat, NormalMatchesTheExactDistribution) {
  SetSeed(11, 0, 0);
  std::vector<double> edges;
  for (double e = -4.5; e <= 4.5; e += 0.25) edges.push_back(e);
  for (double e : {-3.6541528853610088, 3.6541528853610088}) edges.push_back(e);  // the layer boundary r
  std::sort(edges.begin(), edges.end());
  const boost::math::normal_distribution<double> normal;
  const auto r = fit_continuous(varigen::normal_ziggurat, [&](double x) { return boost::math::cdf(normal, x); },
                                edges, 4000000 / kSampleScale);
  EXPECT_TRUE(r.passed()) << r.detail;
}

TEST(Ziggurat, ExponentialMatchesTheExactDistribution) {
  SetSeed(12, 0, 0);
  std::vector<double> edges;
  for (double e = 0.125; e <= 10; e += 0.125) edges.push_back(e);
  edges.push_back(7.69711747013104972);  // the layer boundary r
  std::sort(edges.begin(), edges.end());
  const boost::math::exponential_distribution<double> exponential;
  const auto r = fit_continuous(varigen::exponential_ziggurat,
                                [&](double x) { return boost::math::cdf(exponential, x); }, edges,
                                4000000 / kSampleScale);
  EXPECT_TRUE(r.passed()) << r.detail;
}

// Signs and the low bits of the deviates: a deviate shares its word between
// the layer index, the sign and the position, so a wrong split shows here.
TEST(Ziggurat, NormalIsSymmetricAndUncorrelatedWithItsPredecessor) {
  SetSeed(13, 0, 0);
  const long draws = 1000000 / kSampleScale;
  std::vector<long> count(4);
  double previous = varigen::normal_ziggurat();
  for (long i = 0; i < draws; ++i) {
    const double x = varigen::normal_ziggurat();
    ++count[(previous < 0) * 2 + (x < 0)];
    previous = x;
  }
  const auto r = chi_square_fit({0.25, 0.25, 0.25, 0.25}, count);
  EXPECT_TRUE(r.passed()) << r.detail;
}

// -x^2/2 + x^3/3 - ... in long double where log1pl(x) - x would itself cancel.
long double log1pmx_reference(long double x) {
  if (fabsl(x) >= 0.5L) return log1pl(x) - x;
  long double sum = 0, power = x;
  for (int k = 2; k < 80; ++k) {
    power *= -x;
    sum += power / k;
  }
  return sum;
}

TEST(Log1pmx, MatchesLongDoubleReference) {
  const double xs[] = {-0.9999999, -0.5, -0.2500001, -0.25,     -0.1, -1e-3, -1e-9, 1e-12,
                       1e-5,       0.01, 0.2,        0.2499999, 0.25, 1.0,   37.0,  1e300};
  for (double x : xs) {
    const long double reference = log1pmx_reference(x);
    const double got = varigen::log1pmx(x);
    EXPECT_NEAR(got / static_cast<double>(reference), 1.0, 1e-15) << "x = " << x;
  }
}

}  // namespace
