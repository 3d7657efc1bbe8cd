/* The processor model that __builtin_cpu_supports reads (libvarigen asks it
 * whether the machine has AVX2, the special-function library whether it has
 * AVX). On macOS the compiler's runtime library, linked into each image that
 * asks, defines it and fills it when the image loads; Debian's compiler-rt
 * has no macOS build, so the macOS build links this small stand-in: the same
 * layout, and the two feature bits that the toolbox asks about (AVX,
 * bit 9; AVX2, bit 10), each set only when the processor has the feature and
 * the system saves the vector registers. Nothing else is filled in. */

struct toolbox_processor_model {
  unsigned int vendor;
  unsigned int type;
  unsigned int subtype;
  unsigned int features[1];
};

__attribute__((visibility("hidden"))) struct toolbox_processor_model __cpu_model;

enum { kFeatureAvx = 9, kFeatureAvx2 = 10 };

static void cpuid(unsigned int leaf, unsigned int subleaf, unsigned int r[4]) {
  __asm__("cpuid" : "=a"(r[0]), "=b"(r[1]), "=c"(r[2]), "=d"(r[3]) : "a"(leaf), "c"(subleaf));
}

__attribute__((constructor(101))) static void toolbox_fill_cpu_model(void) {
  unsigned int r[4];
  cpuid(0, 0, r);
  const unsigned int max_leaf = r[0];
  cpuid(1, 0, r);
  const int osxsave = (r[2] >> 27) & 1, avx = (r[2] >> 28) & 1;
  if (!osxsave || !avx) return;
  unsigned int xcr0_low, xcr0_high;
  __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  (void)xcr0_high;
  if ((xcr0_low & 6) != 6) return; /* the system does not save the YMM state */
  __cpu_model.features[0] |= 1u << kFeatureAvx;
  if (max_leaf >= 7) {
    cpuid(7, 0, r);
    if ((r[1] >> 5) & 1) __cpu_model.features[0] |= 1u << kFeatureAvx2;
  }
}
