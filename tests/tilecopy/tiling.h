// The definition of a tiling, element by element, for the tests of the
// engine and of the command: destination element (i0, ..., ik-1) is source
// element (i0 mod s0, ..., ik-1 mod sk-1).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tiling {

// src holds the source's elements of e bytes each in storage order, with
// dimensions s; r holds one count per dimension.
inline std::vector<unsigned char> by_definition(const unsigned char* src, std::size_t e,
                                                const std::vector<std::uint64_t>& s,
                                                const std::vector<std::uint64_t>& r) {
  const std::size_t k = s.size();
  std::size_t n = 1;
  for (std::size_t j = 0; j < k; ++j) n *= s[j] * r[j];
  std::vector<unsigned char> out(n * e);
  std::vector<std::uint64_t> idx(k, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t at = 0, stride = 1;
    for (std::size_t j = 0; j < k; ++j) {
      at += (idx[j] % s[j]) * stride;
      stride *= s[j];
    }
    std::memcpy(out.data() + i * e, src + at * e, e);
    for (std::size_t j = 0; j < k && ++idx[j] == s[j] * r[j]; ++j) idx[j] = 0;
  }
  return out;
}

}  // namespace tiling
