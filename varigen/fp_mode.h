// The floating-point environment of the draws. Every draw is computed with
// rounding to nearest and subnormal numbers kept (no flush-to-zero, no
// denormals-are-zero), whatever the caller has set, and the caller's
// environment is handed back as it was.
//
// Reading the control register costs some fifteen cycles on some processors
// (AMD's), as much as a small binomial draw; so each exported draw first tests
// the environment by two additions and a comparison whose results tell the
// rounding mode and whether subnormal inputs are flushed
// (mode_is_the_draws), and the one step of the draws that can make a
// subnormal result reads the register itself (results_flushed). Only when the
// environment is not the draws' is the register written with the draws'
// settings, and written back at the end (the caller's status flags then come
// back as they were, without those that the draw raised). The register is
//   x86-64 (Linux, macOS, Windows)  MXCSR: rounding, FTZ and DAZ. The library
//       does no x87 arithmetic, so the x87 control word plays no part (a test
//       reads the library's disassembly for x87 instructions).
//   arm64 (Linux, macOS)  FPCR: rounding, FZ, and FEAT_AFP's FIZ and AH.
// Exception masks (trap enables) stay the caller's: a caller that unmasks
// inexact results has every draw trap, as every floating-point library would.
//
// The compiler does not see the register as an input of arithmetic, so a
// switched draw holds its arguments after the switch and its result before the
// switch back (hold): no operation can move out of the draw's environment. The
// asm statements that read and write the register also clobber memory, so no
// load or store of the library's state moves across them either.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace varigen {

#if defined(__x86_64__) || defined(_M_X64)
using fp_control = std::uint32_t;
// DAZ (bit 6), rounding (13-14) and FTZ (15); the draws' settings are all 0.
constexpr fp_control kControlBits = 0xe040;
constexpr fp_control kFlushResults = 0x8000;  // FTZ

inline fp_control read_fp_control() {
  fp_control c;
  __asm__ __volatile__("stmxcsr %0" : "=m"(c) : : "memory");
  return c;
}
inline void write_fp_control(fp_control c) { __asm__ __volatile__("ldmxcsr %0" : : "m"(c) : "memory"); }
#define VARIGEN_FLOAT_REGISTER "+x"
#elif defined(__aarch64__)
using fp_control = std::uint64_t;
// FIZ and AH (bits 0-1), rounding (22-23) and FZ (24); the draws' settings
// are all 0.
constexpr fp_control kControlBits = 0x1c00003;
constexpr fp_control kFlushResults = 0x1000000;  // FZ

inline fp_control read_fp_control() {
  fp_control c;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(c) : : "memory");
  return c;
}
inline void write_fp_control(fp_control c) { __asm__ __volatile__("msr fpcr, %0" : : "r"(c) : "memory"); }
#define VARIGEN_FLOAT_REGISTER "+w"
#else
#error "varigen sets its floating-point environment on x86-64 and arm64 only"
#endif

// x as if computed here: what depends on it comes after this point.
template <typename T>
inline void hold(T& x) {
  if constexpr (std::is_floating_point_v<T>)
    __asm__ __volatile__("" : VARIGEN_FLOAT_REGISTER(x));
  else
    __asm__ __volatile__("" : "+r"(x));
}

// True when the environment rounds to nearest and reads subnormal inputs as
// they are. With u = 2^-52, 1 + 1.5 u / 2 gives 1 + u rounding to nearest or
// upward, 1 otherwise, and -1 - 1.5 u / 2 gives -1 - u rounding to nearest or
// downward: both together hold for round to nearest alone. 2^-1074 compares
// equal to 0 where inputs are flushed (DAZ; FZ and FIZ on arm64; a comparison
// takes a subnormal without the slow path that arithmetic may take). Flushing
// of subnormal results alone (FTZ; FZ with AH on arm64) changes a draw only
// where its result is subnormal, the last step of a gamma draw below 2^-1022
// (the subnormal steps that subnormal arguments make leave their draws as they
// are): that step tests it (results_flushed).
inline bool mode_is_the_draws() {
  double one = 1.0, minus_one = -1.0, half_ulp = 0x1.8p-53, least = 0x1.0p-1074;
  hold(one);
  hold(minus_one);
  hold(half_ulp);
  hold(least);
  const double up = one + half_ulp, down = minus_one - half_ulp;
  std::uint64_t u, d;
  std::memcpy(&u, &up, sizeof u);
  std::memcpy(&d, &down, sizeof d);
  return (((u ^ 0x3ff0000000000001u) | (d ^ 0xbff0000000000001u)) == 0) & (least != 0);
}

// True when subnormal results are flushed to zero: a reading of the
// register (a dozen cycles or more), for the rare step whose result may be
// subnormal.
inline bool results_flushed() { return read_fp_control() & kFlushResults; }

// draw(args...) in the draws' environment: the caller's register read,
// written with the draws' settings, and written back as it was. The arguments
// are held after the switch and the result before the switch back, so that
// nothing computed from them leaves the draws' environment.
template <auto draw, typename... Args>
__attribute__((noinline)) auto switched_to_draw_mode(Args... args) {
  const fp_control caller = read_fp_control();
  write_fp_control(caller & ~kControlBits);
  assert(mode_is_the_draws());
  (hold(args), ...);
  auto result = draw(args...);
  hold(result);
  write_fp_control(caller);
  return result;
}

// draw(args...) for an exported draw: called directly, a tail call, where the
// caller's environment is the draws' own, else switched_to_draw_mode.
template <auto draw, typename... Args>
inline auto in_draw_mode(Args... args) {
  if (__builtin_expect(mode_is_the_draws(), 1)) return draw(args...);
  return switched_to_draw_mode<draw>(args...);
}

}  // namespace varigen
