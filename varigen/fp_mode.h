// The floating-point environment of the draws. Every draw is computed in the
// IEEE default environment: round to nearest, subnormal numbers kept (no
// flush-to-zero, no denormals-are-zero) and every exception masked, whatever the
// caller has set, and the caller's environment is handed back as it was.
//
// Each exported draw reads the control register once; only when the caller's
// differs from the default is it written, and written back at the end (the
// caller's status flags then come back as they were, without those the draw
// raised). The register is
//   x86-64 (Linux, macOS, Windows)  MXCSR: rounding, FTZ, DAZ and the masks.
//       The library does no x87 arithmetic, so the x87 control word plays no
//       part (a test reads the library's disassembly for x87 instructions).
//   arm64 (Linux, macOS)  FPCR: rounding, FZ, default NaN, the trap enables
//       and the alternate handling of FEAT_AFP (FIZ, AH, NEP).
//
// The compiler does not see the register as an input of arithmetic, so a draw
// holds its arguments after the switch (hold) and its result before the switch
// back (leave_draw_mode): no operation can move out of the draw's environment.
// The asm statements also clobber memory, so no load of the library's state
// moves across them either.
#pragma once

#include <cstdint>
#include <type_traits>

namespace varigen {

#if defined(__x86_64__) || defined(_M_X64)
using fp_control = std::uint32_t;
// DAZ (bit 6), the six masks (7-12), rounding (13-14) and FTZ (15); bits 0-5
// are the status flags.
constexpr fp_control kControlBits = 0xffc0;
constexpr fp_control kDrawControl = 0x1f80;  // masks set, round to nearest

inline fp_control read_fp_control() {
  fp_control c;
  __asm__ __volatile__("stmxcsr %0" : "=m"(c) : : "memory");
  return c;
}
inline void write_fp_control(fp_control c) { __asm__ __volatile__("ldmxcsr %0" : : "m"(c) : "memory"); }
#define VARIGEN_FLOAT_REGISTER "+x"
#elif defined(__aarch64__)
using fp_control = std::uint64_t;
// FIZ, AH, NEP (bits 0-2), the trap enables (8-12, 15), rounding (22-23), FZ
// (24) and default NaN (25).
constexpr fp_control kControlBits = 0x3c09f07;
constexpr fp_control kDrawControl = 0;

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

// The caller's control register, returned for leave_draw_mode; the arguments
// are held so that nothing computed from them precedes the switch.
template <typename... Args>
inline fp_control enter_draw_mode(Args&... args) {
  const fp_control caller = read_fp_control();
  if ((caller & kControlBits) != kDrawControl) write_fp_control((caller & ~kControlBits) | kDrawControl);
  (hold(args), ...);
  return caller;
}

// The result, computed in the draw's environment, and the caller's register
// back as it was.
template <typename T>
inline T leave_draw_mode(fp_control caller, T result) {
  hold(result);
  if ((caller & kControlBits) != kDrawControl) write_fp_control(caller);
  return result;
}

}  // namespace varigen
