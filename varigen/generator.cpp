// Philox4x32-10 behind a buffer of 64 blocks, and the seed functions.
#include "varigen/varigen.h"
#include "varigen/generator.h"

#include <Random123/philox.h>

namespace varigen {

// The default seed (0, 0, 0), with the buffer used up so that the first draw
// fills it.
generator_state generator = {0, 0, 0 - std::uint64_t{kWordsPerRefill}, kWordsPerRefill, {}};

namespace {

constexpr std::uint64_t kBlockMask = (std::uint64_t{1} << 63) - 1;  // block numbers wrap with positions

inline std::uint32_t low(std::uint64_t x) { return static_cast<std::uint32_t>(x); }
inline std::uint32_t high(std::uint64_t x) { return static_cast<std::uint32_t>(x >> 32); }

}  // namespace

void refill_words() {
  const std::uint64_t position = generator.start + generator.next;
  const std::uint64_t first_block = position >> 1;
  const philox4x32_key_t key = {{low(generator.key), high(generator.key)}};
  for (unsigned i = 0; i < kBlocksPerRefill; ++i) {
    const std::uint64_t block = (first_block + i) & kBlockMask;
    const philox4x32_ctr_t ctr = {{low(block), high(block), low(generator.counter), high(generator.counter)}};
    const philox4x32_ctr_t bits = philox4x32(ctr, key);
    generator.word[2 * i] = bits.v[0] | std::uint64_t{bits.v[1]} << 32;
    generator.word[2 * i + 1] = bits.v[2] | std::uint64_t{bits.v[3]} << 32;
  }
  generator.start = position & ~std::uint64_t{1};
  generator.next = static_cast<std::uint32_t>(position & 1);
}

}  // namespace varigen

using varigen::generator;

extern "C" {

void GetSeed(std::int64_t* first, std::int64_t* second, std::int64_t* third) {
  *first = static_cast<std::int64_t>(generator.key);
  *second = static_cast<std::int64_t>(generator.counter);
  *third = static_cast<std::int64_t>(generator.start + generator.next);
}

void SetSeed(std::int64_t first, std::int64_t second, std::int64_t third) {
  generator.key = static_cast<std::uint64_t>(first);
  generator.counter = static_cast<std::uint64_t>(second);
  generator.start = static_cast<std::uint64_t>(third) - varigen::kWordsPerRefill;  // buffer used up
  generator.next = varigen::kWordsPerRefill;
}

void ResetSeed(void) { SetSeed(0, 0, 0); }

}  // extern "C"
