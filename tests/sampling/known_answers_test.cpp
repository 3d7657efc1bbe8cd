// Known answers of the sampling commands through the stand-in host: from fixed
// seeds set with drawstate, the results of successdraw, urncounts and
// shapedraw over every method region, and the seed each call leaves, recorded.
// Any change in what a seed draws, or in the order in which a command draws,
// fails here. On a failure the message prints the new record in the form of
// the table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "tests/sampling/sampling.h"

using namespace standin;
using namespace sampling;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Always asks for one output, so even a drawstate call that only sets the seed has a result in
// slot 0.
CallResult call(const char* name, const std::vector<const mxArray*>& args) {
  return sampling::command(name).call(1, args);
}

// The result of one call as doubles (the classes here hold their values
// exactly in a double).
std::vector<double> values(const CallResult& r) {
  // A refused call fails the test here without ending it and yields no values, so the caller's
  // record then differs in length too.
  EXPECT_TRUE(r.ok()) << r.error;
  if (!r.ok()) return {};
  // Any class not named below is read as double; a command that returns another class needs its
  // own case here.
  switch (mxGetClassID(r[0])) {
    case mxUINT32_CLASS: {
      std::vector<double> v;
      for (std::uint32_t x : real_values<std::uint32_t>(r[0])) v.push_back(x);
      return v;
    }
    case mxINT8_CLASS: {
      std::vector<double> v;
      for (std::int8_t x : real_values<std::int8_t>(r[0])) v.push_back(x);
      return v;
    }
    default:
      return real_values<double>(r[0]);
  }
}

struct Record {
  std::vector<double> draws;
  std::int64_t position;  // of the seed after the calls
};

// The draws sit in a function because the whole table is built before the first seed is set.
// Values computed in the table itself would come from whatever seed was current then.
struct Case {
  const char* what;
  Seed seed;
  std::function<std::vector<double>()> calls;
  Record want;
};

// Prints a record so that it can be pasted back into a table. Whole numbers below 2^53 print as
// plain digits, such as 498641; the rest print in hexadecimal floating point, which loses no bits,
// so a whole number as large as 0x1.000000017778dp+63 takes that form too.
std::string source_form(const Record& r) {
  std::string s = "{{";
  char buf[64];
  for (std::size_t k = 0; k < r.draws.size(); ++k) {
    const double v = r.draws[k];
    // NaN goes first: it equals nothing, so it would fall through to the last form and not come
    // out as the constant's name.
    if (std::isnan(v))
      std::snprintf(buf, sizeof buf, "%skNaN", k ? ", " : "");
    else if (v == std::floor(v) && std::fabs(v) < 0x1p53)
      std::snprintf(buf, sizeof buf, "%s%.0f", k ? ", " : "", v);
    else
      std::snprintf(buf, sizeof buf, "%s%a", k ? ", " : "", v);
    s += buf;
  }
  std::snprintf(buf, sizeof buf, "}, %lld}", static_cast<long long>(r.position));
  return s + buf;
}

// Sets each case's seed through drawstate before its calls, so no case depends on what an earlier
// one drew. Of the seed left behind only the position is compared; key and counter are checked
// only where a case reads them back as draws.
void expect_records(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Array seed = row({static_cast<double>(c.seed.key), static_cast<double>(c.seed.counter),
                      static_cast<double>(c.seed.position)});
    ASSERT_TRUE(call("drawstate", {seed.get()}).ok());
    Record got{c.calls(), 0};
    // Read after the calls have drawn, since the position is part of what is recorded.
    got.position = seed_now().position;
    bool same = got.position == c.want.position && got.draws.size() == c.want.draws.size();
    // The loop runs only when the lengths agree, which keeps the index inside the recorded draws.
    for (std::size_t k = 0; same && k < got.draws.size(); ++k) same = same_bits(got.draws[k], c.want.draws[k]);
    EXPECT_TRUE(same) << c.what << ": drew " << source_form(got) << ", recorded " << source_form(c.want);
  }
}

// Callers pass the parts as a braced list, whose elements C++ evaluates left to right. The calls
// share one seed, so that order decides what each of them draws.
std::vector<double> joined(std::vector<std::vector<double>> parts) {
  std::vector<double> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST(KnownAnswers, Successdraw) {
  expect_records({
      {"every method region, elementwise", {3, 1, 4}, [] {
         // inversion, its mirror, BTRD, its mirror, counts near 2^64, tiny and huge means
         Array p = row({0.3, 0.7, 0.5, 1e-19, 0.999, 0.3, 0.9, 0.3, 0.5, 0.75, 1e-18, 0.00999, 2.5e-5});
         // 18446744073709549568 is 2^64 - 2048, the largest double below 2^64. With p = 1e-19 its
         // mean is only about 1.8, and the recorded draw is 2.
         Array n = row({5, 5, 1e6, 18446744073709549568.0, 10, 100, 1000, 1099511627776.0, 18446744073709549568.0,
                        9223372036854775808.0, 18446744073709549568.0, 1000, 1e6});
         return values(call("successdraw", {p.get(), n.get()}));
       }, {{2, 4, 498641, 2, 10, 32, 886, 329853405429, 0x1.000000017778dp+63, 0x1.7ffffffedde04p+62, 23, 9, 17}, 24}},
      {"one n across probabilities", {3, 1, 5}, [] {
         Array p = row({0.2, 0.25, 0.3, 0.35, 0.4, 0.6, 0.95, 0.05});
         return values(call("successdraw", {p.get(), scalar(100).get()}));
       }, {{25, 27, 28, 37, 29, 56, 96, 1}, 24}},
      {"one p across counts", {3, 1, 6}, [] {
         Array n = row({50, 75, 100, 125, 150, 3, 1e6, 0});
         return values(call("successdraw", {scalar(0.3).get(), n.get()}));
       }, {{18, 25, 28, 40, 54, 2, 300024, 0}, 23}},
      {"uint32 counts, both routines' ranges", {3, 2, 0}, [] {
         // The last two counts lie above 2^31 - 1, so reading them as signed 32-bit integers would
         // change the record.
         Array n = numeric<std::uint32_t>({1, 5}, {12, 100000, 2147483647u, 3000000000u, 4294967295u});
         return values(call("successdraw", {scalar(0.4).get(), n.get()}));
       }, {{7, 39838, 859007903, 1199975526, 1717993797}, 6}},
      {"int8 counts, negative ones handed back", {3, 2, 1}, [] {
         // 127 and -128 are the ends of the int8 range.
         Array n = numeric<std::int8_t>({1, 4}, {127, -5, 40, -128});
         return values(call("successdraw", {scalar(0.6).get(), n.get()}));
       }, {{81, -5, 28, -128}, 6}},
  });
}

TEST(KnownAnswers, Urncounts) {
  expect_records({
      {"ten categories, three columns, 100 trials", {11, 0, 0}, [] {
         std::vector<double> p;
         // Values go in column by column. The columns are even (0.1 each), rising (1/55 to 10/55,
         // as 1 + ... + 10 = 55) and lopsided (five of 0.19, five of 0.01); each recorded column
         // adds up to 100.
         for (int j = 0; j < 3; ++j)
           for (int k = 0; k < 10; ++k) p.push_back(j == 0 ? 0.1 : (j == 1 ? (k + 1) / 55.0 : (k < 5 ? 0.19 : 0.01)));
         return values(call("urncounts", {matrix({10, 3}, p).get(), scalar(100).get()}));
       }, {{9, 6, 7, 10, 14, 10, 12, 13, 9, 10, 3, 6, 8, 9, 11, 14, 8, 18, 10, 13, 17, 15, 26, 23, 19, 0, 0, 0, 0, 0}, 43}},
      {"counts near 2^60, mass below zero", {11, 0, 9}, [] {
         // Made as uint64 because a double cannot hold 2^60 + 3: doubles just above 2^60 are 256
         // apart. The three recorded counts, being doubles, add up to 2^60.
         Array n = scalar_of<std::uint64_t>((std::uint64_t{1} << 60) + 3);
         // The second call's probabilities sum to 1.7. After 0.7 only 0.3 is left, less than the
         // next 0.7, and the record gives that category all 299 remaining trials and the last two
         // none.
         return joined({values(call("urncounts", {column({0.25, 0.5, 0.25}).get(), n.get()})),
                        values(call("urncounts", {column({0.7, 0.7, 0.2, 0.1}).get(), scalar(1000).get()}))});
       }, {{0x1.0000000cc61b9p+58, 0x1.fffffff7beb26p+58, 0x1.fffffff6f6642p+57, 701, 299, 0, 0}, 14}},
      {"one and three trials, every column its own probabilities", {11, 0, 40}, [] {
         std::vector<double> p;
         for (int j = 0; j < 4; ++j) {
           // The sum must be complete before any weight is divided by it. Column 0 has weights 1
           // to 5 over 15, column 1 has 6, 7, 1, 2, 3 over 19.
           double sum = 0;
           for (int k = 0; k < 5; ++k) sum += 1 + (j * 5 + k) % 7;
           for (int k = 0; k < 5; ++k) p.push_back((1 + (j * 5 + k) % 7) / sum);
         }
         return joined({values(call("urncounts", {matrix({5, 4}, p).get(), scalar(1).get()})),
                        values(call("urncounts", {matrix({5, 4}, p).get(), scalar(3).get()}))});
       }, {{0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 0, 1, 0, 0, 1, 0, 1, 0, 1}, 72}},
  });
}

TEST(KnownAnswers, Shapedraw) {
  expect_records({
      {"boosted and direct shapes", {21, 4, 0}, [] {
         // Shapes just below and at 1 stand side by side; shape 0 is recorded as 0 and shape -1 as
         // NaN.
         Array a = row({1e-3, 0.5, 0.999999, 1, 2.5, 100, 1e6, 2.7, 0, -1});
         return values(call("shapedraw", {a.get()}));
       }, {{0x1.12d60bce36b92p-312, 0x1.b77f59f2d97cdp-3, 0x1.4b3d7e9da23dap+0, 0x1.145c649c34d6fp-2, 0x1.0fb150723511cp-1, 0x1.cc9320e95e084p+6, 0x1.e8aa9eb873e7ep+19, 0x1.68c763da7341ap+0, 0, kNaN}, 21}},
      {"shapes per element in [2, 3]", {21, 4, 100}, [] {
         std::vector<double> a;
         // Dividing by 11.0 keeps the fraction, so the shapes run evenly from 2 to 3.
         for (int k = 0; k < 12; ++k) a.push_back(2 + k / 11.0);
         return values(call("shapedraw", {row(a).get()}));
       }, {{0x1.8e1e6a9c83a63p+0, 0x1.af66fd30e76c1p-1, 0x1.7803d032d892ap+1, 0x1.18f98c4cf6d26p+0, 0x1.c11713a9226ap-1, 0x1.d55567d02a493p+0, 0x1.f39da2e48c0f8p+1, 0x1.275b6ac5e6cd4p+0, 0x1.6cd79902f69dp+0, 0x1.27a378111a1d7p+1, 0x1.bd74550eb6a2p+0, 0x1.31b2301cbd115p+0}, 126}},
  });
}

// One seed through the commands in turn, read back with drawstate, and the
// default seed that drawstate(0) restores.
TEST(KnownAnswers, DrawstateAcrossCommands) {
  expect_records({
      {"commands in turn", {-7, 8, 9}, [] {
         std::vector<double> out = joined({values(call("successdraw", {row({0.3, 0.9}).get(), scalar(40).get()})),
                                           values(call("shapedraw", {row({0.5, 3}).get()})),
                                           values(call("urncounts", {column({0.5, 0.3, 0.2}).get(), scalar(9).get()}))});
         // A statement of its own, after the draws, so the seed read back is the one they left:
         // -7, 8, 18. Its 18 matches the recorded final position, so reading the seed does not
         // move it.
         const std::vector<double> seed = values(call("drawstate", {}));
         out.insert(out.end(), seed.begin(), seed.end());
         return out;
       }, {{15, 35, 0x1.8834d22f0da64p+0, 0x1.5cc8e6c5fa1cbp+2, 7, 2, 0, -7, 8, 18}, 18}},
      {"the default seed", {5, 5, 5}, [] {
         // The case starts from 5, 5, 5 so that the reset shows: the result is already 0, 0, 0,
         // and the final position 7 counts from there.
         const std::vector<double> reset = values(call("drawstate", {scalar(0).get()}));
         return joined({reset, values(call("shapedraw", {row({0.5, 2.5}).get()})),
                        values(call("successdraw", {scalar(0.3).get(), row({5, 100}).get()}))});
       }, {{0, 0, 0, 0x1.d9be51088aecap-1, 0x1.1a425389a03ebp+1, 1, 34}, 7}},
  });
}
