// The generator core and the uniform helpers shared by the samplers. Internal to
// the library: the samplers reach the state only through these functions.
#pragma once

#include <cstdint>
#include <cstring>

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

// Standard normal and standard exponential deviates by 256-layer ziggurats
// (ziggurat.cpp). x[0] = v / f(r) is the width of the base layer, which holds
// the tail beyond x[1] = r; layer i spans [0, x[i]] between heights f(x[i])
// and f(x[i+1]). k[i] = 2^53 x[i+1] / x[i] is the bound of quick acceptance,
// w[i] = x[i] 2^-53.
constexpr int kLayers = 256;
struct ziggurat_tables {
  double x[kLayers + 1];
  double f[kLayers + 1];
  double w[kLayers];
  std::uint64_t k[kLayers];
};
extern const ziggurat_tables normal_table, exponential_table;

// The rest of a deviate whose word fell outside its layer's rectangle: the
// layer's edge, the tail, or further words.
double normal_beyond_the_layer(std::uint64_t bits);
double exponential_beyond_the_layer(std::uint64_t bits);

// x >= 0 with the sign bit given (a random sign without a branch).
inline double with_sign(double x, std::uint64_t sign) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b |= sign;
  std::memcpy(&x, &b, sizeof b);
  return x;
}

// One word in the great majority of cases: bits 0-7 pick the layer, bit 8
// the sign (normal), bits 11-63 the position within the layer.
inline double normal_ziggurat() {
  const std::uint64_t bits = random_word();
  const unsigned i = bits & 0xff;
  const std::uint64_t j = bits >> 11;
  const double x = static_cast<double>(static_cast<std::int64_t>(j)) * normal_table.w[i];
  if (j < normal_table.k[i]) return with_sign(x, (bits & 0x100) << 55);
  return normal_beyond_the_layer(bits);
}

inline double exponential_ziggurat() {
  const std::uint64_t bits = random_word();
  const unsigned i = bits & 0xff;
  const std::uint64_t j = bits >> 11;
  const double x = static_cast<double>(static_cast<std::int64_t>(j)) * exponential_table.w[i];
  if (j < exponential_table.k[i]) return x;
  return exponential_beyond_the_layer(bits);
}

// log(1 + x) - x without cancellation for small x; x > -1.
double log1pmx(double x);

}  // namespace varigen
