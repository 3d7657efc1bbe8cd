// Placeholder while the library is being written: fixed answers, no generator.
#include "gateway/varigen.h"
extern "C" {
std::uint64_t BinoRand(std::uint64_t, double) { return 0; }
std::int32_t BinoRand32(std::int32_t, double) { return 0; }
double GammaRand(double) { return 0; }
void GetSeed(std::int64_t* a, std::int64_t* b, std::int64_t* c) { *a = *b = *c = 0; }
void SetSeed(std::int64_t, std::int64_t, std::int64_t) {}
void ResetSeed(void) {}
}
