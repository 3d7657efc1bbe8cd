// What the x86-64 processor offers the toolbox's vector units, asked of the
// processor itself (cpuid, xgetbv) at the first call of a caller that keeps
// the answer, never at load: a module or libvarigen runs no code of its own
// when it is loaded. (The compiler's __builtin_cpu_supports reads a model that
// its runtime library fills in at load.) A feature counts only when the
// system also saves the vector registers. x86-64 only.
#pragma once

#if defined(__x86_64__)

namespace toolbox_cpu {

struct features {
  bool avx;
  bool avx2;
  bool fma;
};

inline void cpuid(unsigned leaf, unsigned subleaf, unsigned r[4]) noexcept {
  __asm__("cpuid" : "=a"(r[0]), "=b"(r[1]), "=c"(r[2]), "=d"(r[3]) : "a"(leaf), "c"(subleaf));
}

inline features read_features() noexcept {
  features f{false, false, false};
  unsigned r[4];
  cpuid(0, 0, r);
  const unsigned max_leaf = r[0];
  cpuid(1, 0, r);
  const bool osxsave = (r[2] >> 27) & 1, avx = (r[2] >> 28) & 1, fma = (r[2] >> 12) & 1;
  if (!osxsave || !avx) return f;
  unsigned xcr0_low, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  (void)xcr0_high;
  if ((xcr0_low & 6) != 6) return f;  // the system does not save the YMM state
  f.avx = true;
  f.fma = fma;
  if (max_leaf >= 7) {
    cpuid(7, 0, r);
    f.avx2 = (r[1] >> 5) & 1;
  }
  return f;
}

}  // namespace toolbox_cpu

#endif
