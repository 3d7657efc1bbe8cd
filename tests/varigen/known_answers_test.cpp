// Known answers of varigen: from fixed seeds, the draws of every method region
// (inversion, BTRD, the mirror for p > 0.5, counts near 2^64, gamma below and
// above shape 1, parameters that change from draw to draw), recorded. A stream
// is pinned by its first draws, a hash of all its draws and the words it used,
// so that any change in what a seed draws fails here, also one that moves only
// rare draws far in a tail, which a goodness-of-fit test cannot see.
//
// When a stream changes on purpose, the failure message prints the new record
// in the form of the table below.
#include "varigen/maths.h"
#include "varigen/varigen.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t two_to(int e) { return std::uint64_t{1} << e; }
constexpr long kDraws = 200000;  // per stream: enough to reach the far tails
constexpr int kFirst = 4;        // draws recorded one by one

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Draw i of a stream (i = 0, 1, ...), as a 64-bit pattern.
using Draw = std::function<std::uint64_t(long)>;

struct Record {
  std::uint64_t first[kFirst];
  std::uint64_t hash;  // of every draw, in order
  std::int64_t words;  // used by the whole stream
};

struct Stream {
  const char* what;
  Draw draw;
  Record want;
};

Record record(const Draw& draw, std::int64_t key) {
  SetSeed(key, 17, 1000);
  Record r{};
  std::uint64_t h = 0xcbf29ce484222325u;
  for (long i = 0; i < kDraws; ++i) {
    const std::uint64_t x = draw(i);
    if (i < kFirst) r.first[i] = x;
    h = (h ^ x) * 0x100000001b3u;
    h ^= h >> 29;
  }
  r.hash = h;
  std::int64_t k, c, w;
  GetSeed(&k, &c, &w);
  r.words = w - 1000;
  return r;
}

std::string source_form(const Record& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf, "{{0x%" PRIx64 "u, 0x%" PRIx64 "u, 0x%" PRIx64 "u, 0x%" PRIx64 "u}, 0x%" PRIx64 "u, %" PRId64 "}",
                r.first[0], r.first[1], r.first[2], r.first[3], r.hash, r.words);
  return buf;
}

Draw binomial(std::uint64_t n, double p) {
  return [=](long) { return BinoRand(n, p); };
}
Draw binomial32(std::int32_t n, double p) {
  return [=](long) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(BinoRand32(n, p))); };
}
Draw gamma(double a) {
  return [=](long) { return bits(GammaRand(a)); };
}

// A p for draw i, new at every draw: uniform on (0, 1), or within 1/4 of 0,
// 0.5 or 1 with the distance spread over the binades down to 2^-60.
double p_per_draw(long i, int family) {
  std::uint64_t z = static_cast<std::uint64_t>(i) * 0x9e3779b97f4a7c15u + 0x2545f4914f6cdd1du;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  z ^= z >> 31;
  const double d = std::ldexp(1.0 + static_cast<double>(z >> 12) * 0x1.0p-52, -2 - static_cast<int>((z & 0xff) % 59));
  switch (family) {
    case 0: return (static_cast<double>(z >> 11) + 0.5) * 0x1.0p-53;
    case 1: return d;
    case 2: return (z >> 63) ? 0.5 + d : 0.5 - d;
    default: return 1.0 - d;
  }
}

// Seeds differ per stream: the index in the table is the key.
void expect_streams(const std::vector<Stream>& streams) {
  for (std::size_t s = 0; s < streams.size(); ++s) {
    const Record got = record(streams[s].draw, static_cast<std::int64_t>(s) + 1);
    const Record& want = streams[s].want;
    bool same = got.hash == want.hash && got.words == want.words;
    for (int i = 0; i < kFirst; ++i) same = same && got.first[i] == want.first[i];
    EXPECT_TRUE(same) << streams[s].what << ": drew " << source_form(got) << ", recorded " << source_form(want);
  }
}

TEST(KnownAnswers, BinomialStreams) {
  expect_streams({
      {"inversion, 5, 0.3", binomial(5, 0.3), {{0x2u, 0x4u, 0x1u, 0x1u}, 0x783e166e157aaab8u, 200000}},
      {"inversion, mean 9.8", binomial(20, 0.49), {{0x8u, 0x9u, 0xbu, 0xdu}, 0x1b0c77c5b0fcf30cu, 200000}},
      {"inversion, mean just below 10", binomial(1000, 0.00999), {{0xfu, 0xcu, 0x7u, 0xau}, 0xfcb43f938b2414e9u, 200000}},
      {"inversion, mirror, 5, 0.7", binomial(5, 0.7), {{0x4u, 0x5u, 0x4u, 0x4u}, 0x77108384e5447c1du, 200000}},
      {"inversion, mirror, p near 1", binomial(10, 0.999), {{0xau, 0xau, 0xau, 0xau}, 0x134878200e4ceae0u, 200000}},
      {"inversion, 2^64 - 1, mean 1.8", binomial(kMax, 1e-19), {{0x1u, 0x1u, 0x3u, 0x0u}, 0xe7197b5be8d0c989u, 200000}},
      {"inversion, mirror, 2^63 + 1", binomial(two_to(63) + 1, 1 - 1e-16), {{0x7ffffffffffffc17u, 0x7ffffffffffffba8u, 0x7ffffffffffffbdfu, 0x7ffffffffffffbe5u}, 0xee17df6faff66c3u, 288872}},
      {"BTRD, mean exactly 10", binomial(20, 0.5), {{0xau, 0xau, 0xau, 0x9u}, 0xd58d127d5307fe3bu, 491471}},
      {"BTRD, 23, 0.45", binomial(23, 0.45), {{0xfu, 0x9u, 0x9u, 0x8u}, 0xbabc722942654c2au, 475033}},
      {"BTRD, both tails beyond the recurrence, 50, 0.5", binomial(50, 0.5), {{0x19u, 0x18u, 0x1bu, 0x15u}, 0x14148bfdab3da0eu, 414306}},
      {"BTRD, low tail below 10, mean 25", binomial(1000000, 2.5e-5), {{0x19u, 0x1au, 0x13u, 0x1cu}, 0xd3848b03f64fa197u, 373438}},
      {"BTRD, low tail below 10, mean 30", binomial(100, 0.3), {{0x1cu, 0x1du, 0x24u, 0x1cu}, 0x4f52fe1f507ac097u, 384826}},
      {"BTRD, 10^6, 0.3", binomial(1000000, 0.3), {{0x491e7u, 0x492fdu, 0x49738u, 0x493feu}, 0x489d1959d7d29a86u, 273949}},
      {"BTRD, mirror, 1000, 0.9", binomial(1000, 0.9), {{0x38du, 0x389u, 0x38du, 0x389u}, 0xa652c02d468d4b9u, 326892}},
      {"BTRD, 2^40, 0.3", binomial(two_to(40), 0.3), {{0x4cccd9c9a6u, 0x4cccc49144u, 0x4cccd717fbu, 0x4cccc014e2u}, 0xb1defc248ebd51a5u, 273244}},
      {"BTRD, mirror, 2^40, 0.75", binomial(two_to(40), 0.75), {{0xbffff5abb8u, 0xc00008d445u, 0xc00002b3adu, 0xc00001660du}, 0xc173de3ab40d7b07u, 272744}},
      {"BTRD, 2^63 + 12345, mirror", binomial(two_to(63) + 12345, 0.7), {{0x59999999f7bf72bdu, 0x5999999971d783deu, 0x5999999a0f30a1b0u, 0x59999999208c8790u}, 0x1f06fae4db23acb6u, 272348}},
      {"BTRD, 2^64 - 1, 0.5", binomial(kMax, 0.5), {{0x80000000ddb059ebu, 0x800000006dfcf8b7u, 0x7fffffffd201d1abu, 0x7fffffffe39e0e26u}, 0xbb9caa053033f9eau, 272497}},
      {"BTRD, 2^64 - 1, mean 18", binomial(kMax, 1e-18), {{0xcu, 0x12u, 0x18u, 0xeu}, 0x2811823e25af034du, 392501}},
      {"32-bit, inversion", binomial32(12, 0.25), {{0x2u, 0x6u, 0x2u, 0x4u}, 0xf0c45d4e7038323bu, 200000}},
      {"32-bit, BTRD, mirror", binomial32(2147483647, 0.6), {{0x4ccca551u, 0x4ccd063au, 0x4ccd99d7u, 0x4ccca687u}, 0x996727876fb2845eu, 272458}},
      {"p per draw in [0.2, 0.4], n 100", [](long i) { return BinoRand(100, 0.2 + 0.2 * ((i * 7919) % 1000) / 1000.0); }, {{0x16u, 0x28u, 0x23u, 0x2du}, 0xf5d89266590feb7u, 383654}},
      {"p per draw in [0.2, 0.4], n 10^6", [](long i) { return BinoRand(1000000, 0.2 + 0.2 * ((i * 7919) % 1000) / 1000.0); }, {{0x30e4fu, 0x5d853u, 0x59a99u, 0x55c8du}, 0x3d6d7b7f58bfcdf9u, 274457}},
      {"p per draw in [0.001, 0.05], n 200", [](long i) { return BinoRand(200, 0.001 + 0.049 * ((i * std::int64_t{104729}) % 997) / 997.0); }, {{0x0u, 0x0u, 0x1u, 0x0u}, 0x747f207acef5e7b1u, 200000}},
      {"n per draw in [50, 150], p 0.3", [](long i) { return BinoRand(50 + static_cast<std::uint64_t>((i * 31) % 101), 0.3); }, {{0x11u, 0x16u, 0x27u, 0x2fu}, 0xcbdd01f401fe17abu, 386276}},
      {"out of domain and certain", [](long i) {
         const double p[] = {0.0, 1.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 2.0, 0.5};
         return BinoRand(i % 7 == 6 ? 0 : 40, p[i % 6]);
       }, {{0x0u, 0x28u, 0x0u, 0x0u}, 0xc286dd6fccd7eceau, 232975}},
  });
}

TEST(KnownAnswers, SmallCountStreams) {
  // Counts below 20 with a new p at nearly every draw.
  expect_streams({
      {"counts 0 to 19 in turn, p per draw uniform", [](long i) { return BinoRand(static_cast<std::uint64_t>(i % 20), p_per_draw(i, 0)); }, {{0x0u, 0x0u, 0x1u, 0x3u}, 0xc077b5e0106892e0u, 200000}},
      {"counts 0 to 19 in turn, p per draw near 0", [](long i) { return BinoRand(static_cast<std::uint64_t>(i % 20), p_per_draw(i, 1)); }, {{0x0u, 0x0u, 0x0u, 0x0u}, 0xfaf6d8c25fd98bb4u, 200000}},
      {"counts 0 to 19 in turn, p per draw near 0.5", [](long i) { return BinoRand(static_cast<std::uint64_t>(i % 20), p_per_draw(i, 2)); }, {{0x0u, 0x0u, 0x2u, 0x2u}, 0xf2b0327d6a6834b8u, 200000}},
      {"counts 0 to 19 in turn, p per draw near 1", [](long i) { return BinoRand(static_cast<std::uint64_t>(i % 20), p_per_draw(i, 3)); }, {{0x0u, 0x1u, 0x2u, 0x3u}, 0xe6c934ccdbdaed73u, 200000}},
      {"32-bit, counts 0 to 19 in turn, p per draw uniform, some repeated", [](long i) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(BinoRand32(static_cast<std::int32_t>(i / 3 % 20), p_per_draw(i / 3 * 3 + (i % 3 == 2), 0)))); }, {{0x0u, 0x0u, 0x0u, 0x1u}, 0x37dd89eca7bc45e0u, 200000}},
  });
}

TEST(KnownAnswers, GammaStreams) {
  expect_streams({
      {"boosted, 0.001", gamma(1e-3), {{0x0u, 0x3231c7d9d0f9a65eu, 0x0u, 0x0u}, 0x586a7ef0ec0a7827u, 630521}},
      {"boosted, 0.5", gamma(0.5), {{0x3fde0d1e722a49aeu, 0x3ff2c05985371382u, 0x3ffcd9f220f47270u, 0x3fb5d8243c1b9625u}, 0x6c5656c35a36782cu, 622154}},
      {"boosted, 0.999999", gamma(0.999999), {{0x3fd71824fdaa2948u, 0x3fc8606da06bd6c5u, 0x3ff6d101a21bf3d1u, 0x3ff5b562bfbd1333u}, 0x18904da2bb363f2u, 618860}},
      {"shape 1", gamma(1.0), {{0x3fe1ec69eccc7df9u, 0x3ff98578a846f60eu, 0x3ff20e270c0e273eu, 0x3fb0cf983f8ead58u}, 0x28ad88e2cd9261d5u, 423278}},
      {"shape 2.5", gamma(2.5), {{0x4016bd8b03d48bf2u, 0x400533cbaff6bb06u, 0x401035e162c1cc0au, 0x3ffc163ef11cd8dbu}, 0xbdae15a7b2eae98au, 410222}},
      {"shape 100", gamma(100.0), {{0x4059e44209534f82u, 0x405508c5fca4e83eu, 0x405e32d19c0f3ff2u, 0x405853a04962a8b1u}, 0xb9c74e596d23cbc8u, 404388}},
      {"shape 10^6", gamma(1e6), {{0x412e8765cdc30ed7u, 0x412e81a298111010u, 0x412e8aa3d8deb146u, 0x412e85563224930fu}, 0x319b72e2322fff8cu, 404322}},
      {"shape per draw in [2, 3]", [](long i) { return bits(GammaRand(2.0 + ((i * 7919) % 1000) / 1000.0)); }, {{0x400eeb657a987a60u, 0x4017a1da71d6d700u, 0x400600bea7753fc0u, 0x4001f518ed01bf5au}, 0xa2b2a4f40c41ddc0u, 410234}},
      {"shape per draw in [0.2, 5]", [](long i) { return bits(GammaRand(0.2 + 4.8 * ((i * std::int64_t{104729}) % 997) / 997.0)); }, {{0x3f7ac64c2e2a779fu, 0x3f917a958fb4e334u, 0x3fe692b7e9953920u, 0x3fe5a8fd727c257du}, 0x72abca942f409092u, 445895}},
      {"out of domain", [](long i) {
         const double a[] = {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 3.0};
         return bits(GammaRand(a[i % 5]));
       }, {{0x0u, 0x7ff8000000000000u, 0x7ff0000000000000u, 0x7ff8000000000000u}, 0x239577892cca7f9cu, 241755}},
  });
}

// Calls of both kinds interleaved, as the commands make them one after another.
TEST(KnownAnswers, InterleavedStream) {
  expect_streams({
      {"binomial and gamma in turn", [](long i) {
         switch (i % 4) {
           case 0: return BinoRand(100, 0.3);
           case 1: return bits(GammaRand(0.5));
           case 2: return BinoRand(5, 0.3);
           default: return bits(GammaRand(2.5));
         }
       }, {{0x21u, 0x3ff0821926803aa2u, 0x3u, 0x3ff4c61101c69613u}, 0x7acf5358ea9a89a1u, 403860}},
  });
}

// The library's own maths functions, as the draws use them: a hash of their
// bits over arguments spread across each domain, the same on every machine.
TEST(KnownAnswers, MathsFunctions) {
  constexpr long kArguments = 1000003;
  struct Function {
    const char* what;
    double (*f)(double);
    double (*argument)(long i, double t);  // t = i / kArguments
    std::uint64_t want;
  } functions[] = {
      {"logarithm", varigen::logarithm,
       [](long, double t) { return std::ldexp(1.0 + t, static_cast<int>(-1074 + 2097 * t)); },
       0xdb90b7804392a5bfu},
      {"log_one_plus", varigen::log_one_plus,
       [](long i, double t) { return std::ldexp(1.0 + t, -static_cast<int>(i % 60)) * (i % 2 ? -0.5 : 2.0); },
       0xfdba7359b946a025u},
      {"exponential", varigen::exponential, [](long, double t) { return -745.2 + 1455.0 * t; }, 0x320b18d3b7c8df9bu},
  };
  for (const Function& fn : functions) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (long i = 0; i < kArguments; ++i) {
      h = (h ^ bits(fn.f(fn.argument(i, static_cast<double>(i) / kArguments)))) * 0x100000001b3u;
      h ^= h >> 29;
    }
    char got[32];
    std::snprintf(got, sizeof got, "0x%" PRIx64 "u", h);
    EXPECT_EQ(h, fn.want) << fn.what << ": hash " << got;
  }
}

}  // namespace
