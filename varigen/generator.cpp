// Philox4x32-10 behind a buffer of 64 blocks, and the seed functions.
#include "varigen/varigen.h"
#include "varigen/generator.h"

#include "varigen/philox.h"
#include "varigen/pin.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/cpu_features.h"
#endif

namespace varigen {

// The default seed (0, 0, 0), with the buffer used up so that the first draw
// fills it.
generator_state generator = {0, 0, 0 - std::uint64_t{kWordsPerRefill}, kWordsPerRefill, {}};

namespace {

constexpr std::uint64_t kBlockMask = (std::uint64_t{1} << 63) - 1;  // block numbers wrap with positions

inline std::uint32_t low(std::uint64_t x) { return static_cast<std::uint32_t>(x); }
inline std::uint32_t high(std::uint64_t x) { return static_cast<std::uint32_t>(x >> 32); }

// The blocks of one refill, each by Random123's philox4x32.
void fill_blocks_portable(std::uint64_t first_block, const philox4x32_key_t& key) {
  for (unsigned i = 0; i < kBlocksPerRefill; ++i) {
    const std::uint64_t block = (first_block + i) & kBlockMask;
    const philox4x32_ctr_t ctr = {{low(block), high(block), low(generator.counter), high(generator.counter)}};
    const philox4x32_ctr_t bits = philox4x32(ctr, key);
    generator.word[2 * i] = bits.v[0] | std::uint64_t{bits.v[1]} << 32;
    generator.word[2 * i + 1] = bits.v[2] | std::uint64_t{bits.v[3]} << 32;
  }
}

#if defined(__x86_64__)
// The same blocks, sixteen at a time: the four 32-bit words of a block lie in
// four vectors, one block per 64-bit lane, and every round is Random123's
// round (its multipliers PHILOX_M4x32_*, its key increments PHILOX_W32_*)
// applied to each lane. The tests hold every word against philox4x32.
__attribute__((target("avx2"))) inline void store_blocks(std::uint64_t* out, __m256i c0, __m256i c1, __m256i c2,
                                                         __m256i c3) {
  const __m256i low32 = _mm256_set1_epi64x(0xffffffff);
  const __m256i even = _mm256_or_si256(_mm256_and_si256(c0, low32), _mm256_slli_epi64(c1, 32));
  const __m256i odd = _mm256_or_si256(_mm256_and_si256(c2, low32), _mm256_slli_epi64(c3, 32));
  const __m256i lo = _mm256_unpacklo_epi64(even, odd), hi = _mm256_unpackhi_epi64(even, odd);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4), _mm256_permute2x128_si256(lo, hi, 0x31));
}

__attribute__((target("avx2"))) void fill_blocks_avx2(std::uint64_t first_block, const philox4x32_key_t& key) {
  constexpr int kVectors = 4;  // independent chains of rounds in flight
  const __m256i m0 = _mm256_set1_epi64x(PHILOX_M4x32_0), m1 = _mm256_set1_epi64x(PHILOX_M4x32_1);
  const __m256i counter_low = _mm256_set1_epi64x(low(generator.counter));
  const __m256i counter_high = _mm256_set1_epi64x(high(generator.counter));
  const __m256i lanes = _mm256_setr_epi64x(0, 1, 2, 3);
  const __m256i block_mask = _mm256_set1_epi64x(static_cast<long long>(kBlockMask));
  for (unsigned i = 0; i < kBlocksPerRefill; i += 4 * kVectors) {
    __m256i c0[kVectors], c1[kVectors], c2[kVectors], c3[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      const __m256i block = _mm256_and_si256(
          _mm256_add_epi64(_mm256_set1_epi64x(static_cast<long long>(first_block + i + 4 * v)), lanes), block_mask);
      c0[v] = block;  // the multiply reads the low 32 bits of a lane
      c1[v] = _mm256_srli_epi64(block, 32);
      c2[v] = counter_low;
      c3[v] = counter_high;
    }
    philox4x32_key_t k = key;
    for (int round = 0; round < 10; ++round) {
      if (round > 0) k = _philox4x32bumpkey(k);
      const __m256i k0 = _mm256_set1_epi64x(k.v[0]), k1 = _mm256_set1_epi64x(k.v[1]);
      for (int v = 0; v < kVectors; ++v) {
        const __m256i p0 = _mm256_mul_epu32(c0[v], m0);  // hi0:lo0
        const __m256i p1 = _mm256_mul_epu32(c2[v], m1);  // hi1:lo1
        const __m256i n0 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p1, 32), c1[v]), k0);
        const __m256i n2 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p0, 32), c3[v]), k1);
        c1[v] = p1;  // lo1 in the low half; the high half is never read
        c3[v] = p0;  // lo0
        c0[v] = n0;
        c2[v] = n2;
      }
    }
    for (int v = 0; v < kVectors; ++v) store_blocks(&generator.word[2 * (i + 4 * v)], c0[v], c1[v], c2[v], c3[v]);
  }
}

bool use_avx2() {
  static const bool available = toolbox_cpu::read_features().avx2;
  return available;
}
#endif

}  // namespace

void refill_words_by(bool vector_units) {
  const std::uint64_t position = generator.start + generator.next;
  const std::uint64_t first_block = position >> 1;
  const philox4x32_key_t key = {{low(generator.key), high(generator.key)}};
#if defined(__x86_64__)
  if (vector_units && use_avx2())
    fill_blocks_avx2(first_block, key);
  else
#else
  (void)vector_units;  // no vector units here
#endif
    fill_blocks_portable(first_block, key);
  generator.start = position & ~std::uint64_t{1};
  generator.next = static_cast<std::uint32_t>(position & 1);
}

void refill_words() { refill_words_by(true); }

}  // namespace varigen

using varigen::generator;

extern "C" {

void GetSeed(std::int64_t* first, std::int64_t* second, std::int64_t* third) {
  varigen::stay_loaded();
  *first = static_cast<std::int64_t>(generator.key);
  *second = static_cast<std::int64_t>(generator.counter);
  *third = static_cast<std::int64_t>(generator.start + generator.next);
}

void SetSeed(std::int64_t first, std::int64_t second, std::int64_t third) {
  varigen::stay_loaded();
  generator.key = static_cast<std::uint64_t>(first);
  generator.counter = static_cast<std::uint64_t>(second);
  generator.start = static_cast<std::uint64_t>(third) - varigen::kWordsPerRefill;  // buffer used up
  generator.next = varigen::kWordsPerRefill;
}

void ResetSeed(void) { SetSeed(0, 0, 0); }  // SetSeed pins

}  // extern "C"
