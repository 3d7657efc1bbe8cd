// Huge pages for large buffers. Memory of many megabytes comes from fresh
// pages, each faulted in on its first write; Linux grants 2 MiB pages where
// asked for (madvise), which makes the faults some five hundred times fewer.
// Elsewhere these ask for nothing and place nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>  // madvise
#endif

namespace toolbox_platform {

constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool kHugePages = true;
#else
constexpr bool kHugePages = false;
#endif

// Asks for huge pages on [begin, end), both on huge-page boundaries.
inline void advise_huge_pages([[maybe_unused]] std::uintptr_t begin, [[maybe_unused]] std::uintptr_t end) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

// Asks for huge pages on the whole 2 MiB pages of [p, p + bytes), for a
// buffer of two huge pages or more.
inline void ask_for_huge_pages(void* p, std::size_t bytes) {
  if (bytes < 2 * kHugePage) return;
  advise_huge_pages((reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1),
                    (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1));
}

// A buffer of `bytes` on whole huge pages of its own is placed inside a block
// of this many bytes (no more than asked where there are no huge pages)...
inline std::size_t block_for_huge_pages(std::size_t bytes) { return kHugePages ? bytes + 2 * kHugePage : bytes; }

// ... at this place in the block, with huge pages asked for it.
inline void* on_huge_pages(void* block, std::size_t bytes) {
  if (!kHugePages) return block;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  advise_huge_pages(begin, begin + ((bytes + kHugePage - 1) & ~(kHugePage - 1)));
  return reinterpret_cast<void*>(begin);
}

}  // namespace toolbox_platform
