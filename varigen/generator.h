// The generator core and the uniform helpers shared by the samplers. Internal to
// the library: the samplers reach the state only through these functions.
#pragma once

#include <cstdint>

namespace varigen {

constexpr unsigned kBlocksPerRefill = 64;
constexpr unsigned kWordsPerRefill = 2 * kBlocksPerRefill;

// The seed is (key, counter, start + next); word[] caches the stream from
// position start on.
struct generator_state {
  std::uint64_t key;
  std::uint64_t counter;
  std::uint64_t start;
  std::uint32_t next;
  std::uint64_t word[kWordsPerRefill];
};

extern generator_state generator;

// Fills word[] from the current position on, with the vector units where the
// machine has them (AVX2); the words are the same either way.
void refill_words();
// The same, with vector_units false: Random123's philox4x32 block by block.
void refill_words_by(bool vector_units);

inline std::uint64_t random_word() {
  if (generator.next == kWordsPerRefill) refill_words();
  return generator.word[generator.next++];
}

// Uniform on [0, 1) with 53 random bits.
// (Converted through the signed type: the unsigned conversion costs a branch.)
inline double uniform_from(std::uint64_t w) {
  return static_cast<double>(static_cast<std::int64_t>(w >> 11)) * 0x1.0p-53;
}
inline double uniform() { return uniform_from(random_word()); }

// Standard normal and standard exponential deviates (ziggurat.cpp).
double normal_ziggurat();
double exponential_ziggurat();

// log(1 + x) - x without cancellation for small x; x > -1.
double log1pmx(double x);

}  // namespace varigen
