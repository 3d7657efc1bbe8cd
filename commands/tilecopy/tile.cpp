// The replication engine. Every copy moves bytes from one range to the range
// directly after it, or from the source into the destination, so source and
// target of a copy never overlap and memcpy serves throughout.
#include "commands/tilecopy/tile.h"

#include <cstring>

namespace {

// Below this block size memrep doubles the block; from it on, it copies the
// block whole.
constexpr std::uint64_t kLinearFrom = 1024;

// A level whose block is at least kFarBlock bytes, made of slices of at most
// kNearSlice bytes, repeats each slice as soon as it is made, while it is
// still in cache: repeating the whole block afterwards would read it back from
// memory. Below kFarBlock the block is repeated whole.
constexpr std::uint64_t kFarBlock = std::uint64_t{1} << 21;
constexpr std::uint64_t kNearSlice = std::uint64_t{1} << 18;
// Slices thinner than a cache line cost more as copies of their own than the
// block repeated whole.
constexpr std::uint64_t kThinSlice = 64;

}  // namespace

void memrep(void* block, std::uint64_t size, std::uint64_t count) {
  unsigned char* b = static_cast<unsigned char*>(block);
  while (size < kLinearFrom) {
    if (count < 2) return;
    std::memcpy(b + size, b, size);  // two copies from b on
    if (count & 1) {
      std::memcpy(b + 2 * size, b + size, size);  // the odd copy stays in front
      b += size;
    }
    size *= 2;
    count /= 2;
  }
  for (std::uint64_t i = 1; i < count; ++i) std::memcpy(b + i * size, b, size);
}

void tilecopy(void* destination, const void* source, std::uint64_t k, const std::uint64_t* T,
              const std::uint64_t* S, const std::uint64_t* s, const std::uint64_t* r) {
  unsigned char* d = static_cast<unsigned char*>(destination);
  const unsigned char* src = static_cast<const unsigned char*>(source);
  // A level of one slice repeated once is the level below it, byte for byte,
  // and its memrep copies nothing: go straight down, so that the recursion is
  // only as deep as the dimensions that tile and an array with very many
  // singleton dimensions cannot exhaust the stack.
  while (k > 1 && s[k - 1] == 1 && r[k - 1] == 1) --k;
  if (k == 1) {
    std::memcpy(d, src, S[0]);  // one source column
    memrep(d, S[0], r[0]);
    return;
  }
  const std::uint64_t slice = T[k - 2], block = s[k - 1] * slice;
  if (r[k - 1] > 1 && block >= kFarBlock && slice >= kThinSlice && slice <= kNearSlice) {
    for (std::uint64_t i = 0; i < s[k - 1]; ++i) {  // each slice tiled below, then repeated at once
      unsigned char* made = d + i * slice;
      tilecopy(made, src + i * S[k - 2], k - 1, T, S, s, r);
      for (std::uint64_t j = 1; j < r[k - 1]; ++j) std::memcpy(made + j * block, made, slice);
    }
    return;
  }
  for (std::uint64_t i = 0; i < s[k - 1]; ++i)  // the source's slices, each tiled below
    tilecopy(d + i * slice, src + i * S[k - 2], k - 1, T, S, s, r);
  memrep(d, block, r[k - 1]);
}
