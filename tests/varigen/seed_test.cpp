// The seed of varigen through its exported functions: the default at load,
// the round trip through doubles, and that every call moves the state.
#include "varigen/varigen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct seed {
  std::int64_t key, counter, position;
  bool operator==(const seed& o) const { return key == o.key && counter == o.counter && position == o.position; }
};

seed read_seed() {
  seed s;
  GetSeed(&s.key, &s.counter, &s.position);
  return s;
}

// Read before any test draws.
const seed seed_at_load = read_seed();

// A mixed sequence of calls, as the sampling commands make them: results
// compared bit for bit.
std::vector<double> draw_mixed_sequence() {
  std::vector<double> out;
  for (int i = 0; i < 200; ++i) {
    out.push_back(static_cast<double>(BinoRand(5, 0.3)));
    out.push_back(static_cast<double>(BinoRand(std::uint64_t{1} << 40, 0.3 + i * 1e-3)));
    out.push_back(BinoRand32(100, 0.7));
    out.push_back(GammaRand(0.5));
    out.push_back(GammaRand(2.5 + i));
    out.push_back(static_cast<double>(BinoRand(1000, 0.0)));
  }
  return out;
}

TEST(Seed, DefaultHoldsAtLoadAndResetRestoresIt) {
  EXPECT_EQ(seed_at_load, (seed{0, 0, 0}));
  const std::vector<double> first = (ResetSeed(), draw_mixed_sequence());
  EXPECT_FALSE(read_seed() == (seed{0, 0, 0}));
  ResetSeed();
  EXPECT_EQ(read_seed(), (seed{0, 0, 0}));
  EXPECT_EQ(draw_mixed_sequence(), first);
}

TEST(Seed, SetSeedIsReadBackExactly) {
  const seed rows[] = {{1, -2, 3},
                       {0, 0, 1},
                       {-1, -1, -1},
                       {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), 77},
                       {(std::int64_t{1} << 53) - 1, 1 << 20, (std::int64_t{1} << 53) - 5}};
  for (const seed& s : rows) {
    SetSeed(s.key, s.counter, s.position);
    EXPECT_EQ(read_seed(), s);
  }
}

// The seed is read as three doubles, draws are made, and the doubles given
// back make the same draws again, also when the state was read in the middle
// of the generator's buffer.
TEST(Seed, RoundTripThroughDoublesRepeatsTheDraws) {
  SetSeed(42, 7, 0);
  for (int warmup : {0, 1, 3, 127, 128, 1000}) {
    for (int i = 0; i < warmup; ++i) (void)GammaRand(1.5);
    std::int64_t k, c, p;
    GetSeed(&k, &c, &p);
    const double dk = static_cast<double>(k), dc = static_cast<double>(c), dp = static_cast<double>(p);
    const std::vector<double> first = draw_mixed_sequence();
    SetSeed(static_cast<std::int64_t>(dk), static_cast<std::int64_t>(dc), static_cast<std::int64_t>(dp));
    EXPECT_EQ(draw_mixed_sequence(), first) << "after " << warmup << " warm-up draws";
  }
}

// Every call uses at least one word, also those whose result is certain, so
// the position counts the calls a command made.
TEST(Seed, EveryCallAdvancesThePosition) {
  struct row {
    const char* call;
    void (*make)();
  };
  const row rows[] = {
      {"BinoRand(0, 0.5)", [] { (void)BinoRand(0, 0.5); }},
      {"BinoRand(10, 0)", [] { (void)BinoRand(10, 0.0); }},
      {"BinoRand(10, 1)", [] { (void)BinoRand(10, 1.0); }},
      {"BinoRand(10, NaN)", [] { (void)BinoRand(10, std::numeric_limits<double>::quiet_NaN()); }},
      {"BinoRand(10, 0.5)", [] { (void)BinoRand(10, 0.5); }},
      {"BinoRand(10^9, 0.5)", [] { (void)BinoRand(1000000000, 0.5); }},
      {"BinoRand32(-3, 0.5)", [] { (void)BinoRand32(-3, 0.5); }},
      {"BinoRand32(0, 0.5)", [] { (void)BinoRand32(0, 0.5); }},
      {"GammaRand(0)", [] { (void)GammaRand(0.0); }},
      {"GammaRand(-1)", [] { (void)GammaRand(-1.0); }},
      {"GammaRand(Inf)", [] { (void)GammaRand(std::numeric_limits<double>::infinity()); }},
      {"GammaRand(0.5)", [] { (void)GammaRand(0.5); }},
      {"GammaRand(3)", [] { (void)GammaRand(3.0); }},
  };
  SetSeed(3, 0, 0);
  for (const row& r : rows) {
    const seed before = read_seed();
    r.make();
    const seed after = read_seed();
    EXPECT_GT(after.position, before.position) << r.call;
    EXPECT_EQ(after.key, before.key) << r.call;
    EXPECT_EQ(after.counter, before.counter) << r.call;
  }
}

// Keys and counters select different streams: the first draws of neighbouring
// seeds have nothing in common.
TEST(Seed, NeighbouringKeysAndCountersGiveDifferentStreams) {
  std::vector<std::vector<double>> streams;
  for (const seed& s : {seed{0, 0, 0}, seed{1, 0, 0}, seed{2, 0, 0}, seed{0, 1, 0}, seed{1, 1, 0}}) {
    SetSeed(s.key, s.counter, s.position);
    std::vector<double> draws;
    for (int i = 0; i < 64; ++i) draws.push_back(GammaRand(1.0));
    streams.push_back(draws);
  }
  for (std::size_t a = 0; a < streams.size(); ++a)
    for (std::size_t b = a + 1; b < streams.size(); ++b)
      for (int i = 0; i < 64; ++i) EXPECT_NE(streams[a][i], streams[b][i]) << "streams " << a << ", " << b;
}

// A draw depends on the state and its arguments only, not on what the library
// kept from earlier calls (the set-up of the last parameters, the inversion
// table, the generator's buffer).
TEST(Seed, DrawsDoNotDependOnEarlierCalls) {
  struct case_ {
    std::uint64_t n;
    double p;
  };
  for (const case_ c : {case_{5, 0.3}, case_{1000, 0.004}, case_{100, 0.3}, case_{std::uint64_t{1} << 50, 0.6}}) {
    auto draws = [&] {
      std::vector<std::uint64_t> out;
      SetSeed(9, 9, 9);
      for (int i = 0; i < 500; ++i) out.push_back(BinoRand(c.n, c.p));
      return out;
    };
    (void)BinoRand(17, 0.25);  // a cold set-up
    const std::vector<std::uint64_t> cold = draws();
    for (int i = 0; i < 100000; ++i) (void)BinoRand(c.n, c.p);  // a warm one, with a full table
    EXPECT_EQ(draws(), cold) << "n = " << c.n << ", p = " << c.p;
  }
  auto gammas = [] {
    std::vector<double> out;
    SetSeed(9, 9, 9);
    for (int i = 0; i < 500; ++i) out.push_back(GammaRand(0.7));
    return out;
  };
  (void)GammaRand(4.0);
  const std::vector<double> cold = gammas();
  EXPECT_EQ(gammas(), cold);
}

}  // namespace
