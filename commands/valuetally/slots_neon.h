// valuetally's slots with NEON, which every arm64 processor has: eight
// elements at a time, every class. Gives the slots of slot_of
// (slots_portable.h) below kNoSlot, and kNoSlot or more where slot_of does.
#pragma once

#if defined(__aarch64__)
#include <arm_neon.h>

#include <cstdint>
#include <type_traits>

namespace {

// Eight elements as two vectors of four 32-bit lanes, each v as the slot v - 1
// takes it: floating-point elements truncated with saturation (0 for NaN, for
// negative values and for fractions below 1; 2^32 - 1 from 2^32 on), integer
// ones sign or zero extended, 64-bit ones narrowed with saturation. Every v
// that is not from 1 to 2^31 - 1 gives a slot of kNoSlot or more.
template <class T>
void eight_values_neon(const T* x, uint32x4_t v[2]) {
  if constexpr (std::is_same_v<T, double>) {
    for (int h = 0; h < 2; ++h)
      v[h] = vcombine_u32(vqmovn_u64(vcvtq_u64_f64(vld1q_f64(x + 4 * h))),
                          vqmovn_u64(vcvtq_u64_f64(vld1q_f64(x + 4 * h + 2))));
  } else if constexpr (std::is_same_v<T, float>) {
    for (int h = 0; h < 2; ++h) v[h] = vcvtq_u32_f32(vld1q_f32(x + 4 * h));
  } else if constexpr (sizeof(T) == 8) {
    const std::uint64_t* u = reinterpret_cast<const std::uint64_t*>(x);  // negative values are huge
    for (int h = 0; h < 2; ++h) v[h] = vcombine_u32(vqmovn_u64(vld1q_u64(u + 4 * h)), vqmovn_u64(vld1q_u64(u + 4 * h + 2)));
  } else if constexpr (sizeof(T) == 4) {
    const std::uint32_t* u = reinterpret_cast<const std::uint32_t*>(x);
    for (int h = 0; h < 2; ++h) v[h] = vld1q_u32(u + 4 * h);
  } else if constexpr (sizeof(T) == 2) {
    if constexpr (std::is_signed_v<T>) {
      const int16x8_t e = vld1q_s16(reinterpret_cast<const std::int16_t*>(x));
      v[0] = vreinterpretq_u32_s32(vmovl_s16(vget_low_s16(e)));
      v[1] = vreinterpretq_u32_s32(vmovl_s16(vget_high_s16(e)));
    } else {
      const uint16x8_t e = vld1q_u16(reinterpret_cast<const std::uint16_t*>(x));
      v[0] = vmovl_u16(vget_low_u16(e));
      v[1] = vmovl_u16(vget_high_u16(e));
    }
  } else {
    if constexpr (std::is_signed_v<T>) {
      const int16x8_t e = vmovl_s8(vld1_s8(reinterpret_cast<const std::int8_t*>(x)));
      v[0] = vreinterpretq_u32_s32(vmovl_s16(vget_low_s16(e)));
      v[1] = vreinterpretq_u32_s32(vmovl_s16(vget_high_s16(e)));
    } else {
      const uint16x8_t e = vmovl_u8(vld1_u8(reinterpret_cast<const std::uint8_t*>(x)));
      v[0] = vmovl_u16(vget_low_u16(e));
      v[1] = vmovl_u16(vget_high_u16(e));
    }
  }
}

// The whole lines of slots_of (slots.h), eight elements at a time; returns the
// largest slot of the first `whole` elements (a multiple of the line).
template <class T>
std::uint32_t line_slots_neon(const T* __restrict x, std::uint32_t whole, std::uint32_t* __restrict s) {
  constexpr std::uint32_t kLine = 64 / sizeof(T);
  constexpr std::uintptr_t kAhead = 4096;
  const uint32x4_t one = vdupq_n_u32(1);
  uint32x4_t top[2] = {vdupq_n_u32(0), vdupq_n_u32(0)};
  for (std::uint32_t k = 0; k < whole; k += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(x + k) + kAhead));
    for (std::uint32_t j = k; j < k + kLine; j += 8) {
      uint32x4_t v[2];
      eight_values_neon(x + j, v);
      for (int h = 0; h < 2; ++h) {
        const uint32x4_t slots = vsubq_u32(v[h], one);
        top[h] = vmaxq_u32(top[h], slots);
        vst1q_u32(s + j + 4 * h, slots);
      }
    }
  }
  return vmaxvq_u32(vmaxq_u32(top[0], top[1]));
}

}  // namespace
#endif
