// valuetally's slots, the portable form: how an element becomes its value v
// (value_of) and its 32-bit slot v - 1 (slot_of), one element at a time. It is
// the reference of the vector forms (slots_sse2.h, slots_avx2.h,
// slots_neon.h): where slot_of gives a slot below kNoSlot they give the same
// slot, and kNoSlot or more where it gives kNoSlot or more (slots.h checks
// every block against it in the debug build).
#pragma once

#include <cstdint>
#include <type_traits>

#include "gateway/convert.h"

namespace {

// Slots of the 32-bit road: a v from 1 to 2^31 - 1 gives its slot v - 1; every
// other v gives kNoSlot or more, at or above every width this road serves.
constexpr std::uint32_t kNoSlot = 0x7FFFFFFF;

template <class T>
std::uint64_t value_of(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    return toolbox::count_from_real(e);
  } else {
    return static_cast<std::uint64_t>(e);  // sign-extends the signed classes
  }
}

// The 32-bit slot of one element.
template <class T>
std::uint32_t slot_of(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    const bool plain = e >= T(1) && e < T(2147483648.0);  // NaN is not
    return plain ? static_cast<std::uint32_t>(e) - 1u : kNoSlot;
  } else if constexpr (sizeof(T) <= 4) {
    return static_cast<std::uint32_t>(e) - 1u;  // 0 and negative values wrap to 2^31 - 1 or more
  } else {
    const std::uint64_t slot = static_cast<std::uint64_t>(e) - 1;
    return slot < kNoSlot ? static_cast<std::uint32_t>(slot) : kNoSlot;
  }
}

// The slots of elements k to len - 1 of x one by one, into s; returns the
// largest of them and top.
template <class T>
std::uint32_t slots_one_by_one(const T* __restrict x, std::uint32_t k, std::uint32_t len, std::uint32_t* __restrict s,
                               std::uint32_t top) {
  for (; k < len; ++k) {
    s[k] = slot_of(x[k]);
    top = s[k] > top ? s[k] : top;
  }
  return top;
}

}  // namespace
