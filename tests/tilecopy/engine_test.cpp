// The replication engine on its own: the block copies memrep makes, and
// tilecopy against the element-by-element definition of a tiling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "commands/tilecopy/tile.h"
#include "tests/tilecopy/tiling.h"

// The test links with -Wl,--wrap=memcpy, so that the copies the engine makes
// can be recorded. Under AddressSanitizer the compiler calls its own copy
// routine instead, and the tests of the copy sequence are skipped.
namespace {

struct Copy {
  std::ptrdiff_t to, from;
  std::size_t size;
  bool operator==(const Copy& o) const { return to == o.to && from == o.from && size == o.size; }
};

const unsigned char* g_base = nullptr;  // recording when not null
std::vector<Copy> g_copies;
bool g_recording = false;  // inside push_back, whose growth may copy with memcpy itself

}  // namespace

extern "C" void* __real_memcpy(void* to, const void* from, std::size_t n);
extern "C" void* __wrap_memcpy(void* to, const void* from, std::size_t n) {
  if (g_base && !g_recording) {
    g_recording = true;
    g_copies.push_back({static_cast<const unsigned char*>(to) - g_base, static_cast<const unsigned char*>(from) - g_base, n});
    g_recording = false;
  }
  return __real_memcpy(to, from, n);
}

namespace {

std::ostream& operator<<(std::ostream& os, const Copy& c) {
  return os << "{" << c.to << " <- " << c.from << ", " << c.size << "}";
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WITHOUT_COPY_RECORDS() GTEST_SKIP() << "copies are not recorded under AddressSanitizer"
#else
#define SKIP_WITHOUT_COPY_RECORDS() (void)0
#endif

constexpr unsigned char kUnwritten = 0xEE;
constexpr std::size_t kGuard = 64;  // bytes after a region that must stay untouched

// A region whose first size bytes hold a pattern, the rest unwritten, and a
// guard after it.
std::vector<unsigned char> region(std::size_t size, std::size_t count) {
  std::vector<unsigned char> b(size * count + kGuard, kUnwritten);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<unsigned char>(i * 7 + 1);
  return b;
}

bool holds_copies(const std::vector<unsigned char>& b, std::size_t size, std::size_t count) {
  for (std::size_t i = 0; i < size * count; ++i)
    if (b[i] != b[i % size]) return false;
  for (std::size_t i = size * count; i < b.size(); ++i)
    if (b[i] != kUnwritten) return false;
  return true;
}

struct MemrepCase {
  std::size_t size, count;
  std::vector<Copy> copies;  // every copy, in order, as offsets from the block start
  const char* why;
};

TEST(Memrep, MakesExactlyTheBlockCopiesOfItsPasses) {
  SKIP_WITHOUT_COPY_RECORDS();
  const std::vector<MemrepCase> cases = {
      {8, 5, {{8, 0, 8}, {16, 8, 8}, {24, 8, 16}}, "odd count: the odd copy stays in front, the block moves on"},
      {512, 4, {{512, 0, 512}, {1024, 0, 1024}}, "doubled to 1024 bytes, then copied whole"},
      {1023, 3, {{1023, 0, 1023}, {2046, 1023, 1023}}, "1023 bytes are still doubled"},
      {1024, 3, {{1024, 0, 1024}, {2048, 0, 1024}}, "1024 bytes are copied whole, each from the first block"},
      {8, 8, {{8, 0, 8}, {16, 0, 16}, {32, 0, 32}}, "a power of two never takes the odd step"},
      {300, 7, {{300, 0, 300}, {600, 300, 300}, {900, 300, 600}, {1500, 900, 600}},
       "odd twice, and the count reaches 1 at 1200 bytes"},
      {300, 13, {{300, 0, 300}, {600, 300, 300}, {900, 300, 600}, {1500, 300, 1200}, {2700, 300, 1200}},
       "odd, even, then linear from 1200 bytes"},
      {4096, 1, {}, "count 1 copies nothing"},
      {3, 1, {}, "count 1 copies nothing below the threshold either"},
      {0, 5, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, "size 0: the count halves to 1 and nothing moves"},
  };
  for (const MemrepCase& c : cases) {
    std::vector<unsigned char> b = region(c.size, c.count);
    g_copies.clear();
    g_base = b.data();
    memrep(b.data(), c.size, c.count);
    g_base = nullptr;
    EXPECT_EQ(g_copies, c.copies) << c.why;
    EXPECT_TRUE(holds_copies(b, c.size, c.count)) << c.why;
  }
}

TEST(Memrep, FillsTheRegionWithCopiesForEverySizeAndCount) {
  for (std::size_t size : {1, 2, 3, 7, 8, 100, 511, 512, 513, 1000, 1023, 1024, 1025, 3000})
    for (std::size_t count : {1, 2, 3, 4, 5, 6, 7, 9, 16, 17, 31, 100}) {
      std::vector<unsigned char> b = region(size, count);
      memrep(b.data(), size, count);
      EXPECT_TRUE(holds_copies(b, size, count)) << "size " << size << " count " << count;
    }
}

struct Tables {
  std::vector<std::uint64_t> S, T;
};

Tables tables(std::size_t e, const std::vector<std::uint64_t>& s, const std::vector<std::uint64_t>& r) {
  Tables t;
  std::uint64_t Sj = e, Tj = e;
  for (std::size_t j = 0; j < s.size(); ++j) {
    t.S.push_back(Sj *= s[j]);
    t.T.push_back(Tj *= s[j] * r[j]);
  }
  return t;
}

// Runs tilecopy into a destination of unwritten bytes with a guard after it;
// returns the destination bytes, guard included.
std::vector<unsigned char> run_tilecopy(const std::vector<unsigned char>& src, std::size_t e,
                                        const std::vector<std::uint64_t>& s, const std::vector<std::uint64_t>& r) {
  const Tables t = tables(e, s, r);
  std::vector<unsigned char> dst(t.T.back() + kGuard, kUnwritten);
  tilecopy(dst.data(), src.data(), s.size(), t.T.data(), t.S.data(), s.data(), r.data());
  return dst;
}

void expect_tiling(const std::vector<unsigned char>& src, std::size_t e, const std::vector<std::uint64_t>& s,
                   const std::vector<std::uint64_t>& r) {
  const std::vector<unsigned char> want = tiling::by_definition(src.data(), e, s, r);
  const std::vector<unsigned char> got = run_tilecopy(src, e, s, r);
  ASSERT_EQ(got.size(), want.size() + kGuard);
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
  for (std::size_t i = want.size(); i < got.size(); ++i) ASSERT_EQ(got[i], kUnwritten) << "written past the end";
}

// n numbered bytes; an empty source still has an address, as host arrays do.
std::vector<unsigned char> numbered_bytes(std::size_t n) {
  std::vector<unsigned char> b(n ? n : 1);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 13 + 5);
  return b;
}

TEST(Tilecopy, WorkedExamples) {
  // A 2-by-3 source of 8-byte elements tiled (2, 2): S = (16, 48), T = (32, 192).
  const Tables t = tables(8, {2, 3}, {2, 2});
  EXPECT_EQ(t.S, (std::vector<std::uint64_t>{16, 48}));
  EXPECT_EQ(t.T, (std::vector<std::uint64_t>{32, 192}));
  expect_tiling(numbered_bytes(48), 8, {2, 3}, {2, 2});
  // A 2-by-1 source tiled (1, 3), and the one column of a k = 1 call.
  expect_tiling(numbered_bytes(16), 8, {2, 1}, {1, 3});
  expect_tiling(numbered_bytes(24), 8, {3}, {1});
  expect_tiling(numbered_bytes(24), 8, {3}, {5});
}

TEST(Tilecopy, CopiesEachSourceColumnOnceAndTheRestWithinTheDestination) {
  SKIP_WITHOUT_COPY_RECORDS();
  // 2-by-1 source of 8-byte elements, r = (1, 3): the column, then one
  // doubling with the odd step at level 2.
  std::vector<unsigned char> src = numbered_bytes(16);
  std::vector<unsigned char> dst(48 + kGuard, kUnwritten);
  const std::vector<std::uint64_t> s{2, 1}, r{1, 3}, S{16, 16}, T{16, 48};
  g_copies.clear();
  g_base = dst.data();
  tilecopy(dst.data(), src.data(), 2, T.data(), S.data(), s.data(), r.data());
  g_base = nullptr;
  const std::ptrdiff_t from_source = src.data() - dst.data();
  EXPECT_EQ(g_copies, (std::vector<Copy>{{0, from_source, 16}, {16, 0, 16}, {32, 16, 16}}));

  // 2-by-3 source, r = (2, 2): three column copies, each doubled, then the
  // 96-byte block doubled.
  src = numbered_bytes(48);
  dst.assign(192 + kGuard, kUnwritten);
  const std::vector<std::uint64_t> s2{2, 3}, r2{2, 2}, S2{16, 48}, T2{32, 192};
  g_copies.clear();
  g_base = dst.data();
  tilecopy(dst.data(), src.data(), 2, T2.data(), S2.data(), s2.data(), r2.data());
  g_base = nullptr;
  const std::ptrdiff_t f = src.data() - dst.data();
  EXPECT_EQ(g_copies, (std::vector<Copy>{{0, f, 16}, {16, 0, 16}, {32, f + 16, 16}, {48, 32, 16}, {64, f + 32, 16},
                                         {80, 64, 16}, {96, 0, 96}}));
}

// n bytes that repeat nowhere a tiling could hide a misplaced copy.
std::vector<unsigned char> random_bytes(std::size_t n) {
  std::mt19937 g(7);
  std::vector<unsigned char> b(n);
  for (unsigned char& c : b) c = static_cast<unsigned char>(g());
  return b;
}

TEST(Tilecopy, LevelsOfLargeBlocksRepeatEachSliceAsItIsMade) {
  // Blocks of at least 2 MiB made of slices of at most 256 KiB: at level 2
  // (a 2 MiB block of 1 KiB columns), at level 2 below a level 3 that repeats
  // its 4 MiB slices whole, and at both levels of a 3-D source.
  expect_tiling(random_bytes(1024 * 2048), 1, {1024, 2048}, {1, 2});
  expect_tiling(random_bytes(4 * 64 * 8192 * 2), 4, {64, 8192, 2}, {1, 2, 3});
  expect_tiling(random_bytes(8 * 30 * 9000 * 3), 8, {30, 9000, 3}, {2, 3, 2});
  expect_tiling(random_bytes(16 * 500 * 300), 16, {500, 300}, {4, 3});

  SKIP_WITHOUT_COPY_RECORDS();
  // 1024-by-2048 bytes by (1, 2): each column from the source, then at once to
  // its place in the second repeat, 2 MiB on; nothing is read back from far.
  const std::vector<unsigned char> src = random_bytes(1024 * 2048);
  std::vector<unsigned char> dst(2 * src.size() + kGuard, kUnwritten);
  const std::vector<std::uint64_t> sz{1024, 2048}, r{1, 2}, S{1024, 1024 * 2048}, T{1024, 2 * 1024 * 2048};
  g_copies.clear();
  g_base = dst.data();
  tilecopy(dst.data(), src.data(), 2, T.data(), S.data(), sz.data(), r.data());
  g_base = nullptr;
  const std::ptrdiff_t f = src.data() - dst.data();
  const std::ptrdiff_t block = 1024 * 2048;
  ASSERT_EQ(g_copies.size(), 2u * 2048);
  for (std::ptrdiff_t i = 0; i < 2048; ++i) {
    EXPECT_EQ(g_copies[static_cast<std::size_t>(2 * i)], (Copy{i * 1024, f + i * 1024, 1024}));
    EXPECT_EQ(g_copies[static_cast<std::size_t>(2 * i + 1)], (Copy{block + i * 1024, i * 1024, 1024}));
  }

  // Slices thinner than a cache line (a 2 MiB row of 8-byte columns): the
  // block is repeated whole, not slice by slice.
  const std::vector<unsigned char> row = random_bytes(8 * 262144);
  std::vector<unsigned char> out(2 * row.size() + kGuard, kUnwritten);
  const std::vector<std::uint64_t> rsz{8, 262144}, rS{8, 8 * 262144}, rT{8, 2 * 8 * 262144};
  g_copies.clear();
  g_base = out.data();
  tilecopy(out.data(), row.data(), 2, rT.data(), rS.data(), rsz.data(), r.data());
  g_base = nullptr;
  ASSERT_EQ(g_copies.size(), 262144u + 1);
  EXPECT_EQ(g_copies.back(), (Copy{8 * 262144, 0, 8 * 262144}));
}

TEST(Tilecopy, AZeroSourceDimensionWritesNothing) {
  for (const auto& s : {std::vector<std::uint64_t>{0, 3}, {2, 0}, {2, 3, 0}, {0}}) {
    std::vector<std::uint64_t> r(s.size(), 3);
    const Tables t = tables(8, s, r);
    ASSERT_EQ(t.T.back(), 0u);
    std::vector<unsigned char> dst(kGuard, kUnwritten);
    std::vector<unsigned char> src(1, 0);
    tilecopy(dst.data(), src.data(), s.size(), t.T.data(), t.S.data(), s.data(), r.data());
    for (unsigned char c : dst) ASSERT_EQ(c, kUnwritten);
  }
}

TEST(Tilecopy, ManySingletonDimensionsDoNotDeepenTheRecursion) {
  // 300000 dimensions of one slice each, repeated once, around two that tile.
  const std::size_t k = 300000;
  std::vector<std::uint64_t> s(k, 1), r(k, 1);
  s[0] = 2;
  r[1] = 3;
  s[k - 1] = 2;
  r[k - 2] = 2;
  const Tables t = tables(8, s, r);
  const std::vector<unsigned char> src = numbered_bytes(32);
  std::vector<unsigned char> dst(t.T.back() + kGuard, kUnwritten);
  tilecopy(dst.data(), src.data(), k, t.T.data(), t.S.data(), s.data(), r.data());
  // As a 2-by-3-by-2-by-2 tiling (2, 1, 2, 1) of a 2-by-1-by-1-by-2 source.
  const std::vector<unsigned char> want = tiling::by_definition(src.data(), 8, {2, 1, 1, 2}, {1, 3, 2, 1});
  ASSERT_EQ(t.T.back(), want.size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), dst.begin()));
  for (std::size_t i = want.size(); i < dst.size(); ++i) ASSERT_EQ(dst[i], kUnwritten);
}

TEST(Tilecopy, RandomShapesMatchTheDefinition) {
  std::mt19937_64 rng(20261220);
  auto pick = [&](std::uint64_t lo, std::uint64_t hi) { return std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng); };
  const std::size_t sizes[] = {1, 2, 4, 8, 16, 3};
  for (int trial = 0; trial < 400; ++trial) {
    const std::size_t k = pick(1, 5);
    const std::size_t e = sizes[pick(0, 5)];
    std::vector<std::uint64_t> s(k), r(k);
    for (std::size_t j = 0; j < k; ++j) {
      s[j] = pick(0, 9) == 0 ? 0 : pick(1, k == 1 ? 400 : 6);
      r[j] = pick(0, 2) == 0 ? 1 : pick(1, 5);
    }
    if (trial % 10 == 0) s[0] = pick(100, 300);  // columns past the linear threshold
    std::size_t n = e;
    for (std::uint64_t v : s) n *= v;
    expect_tiling(numbered_bytes(n), e, s, r);
    if (HasFatalFailure() || HasNonfatalFailure()) {
      ADD_FAILURE() << "trial " << trial << " k " << k << " e " << e;
      return;
    }
  }
}

}  // namespace
