// The random-variate library that the sampling modules load: one instance per
// host process, so its generator state is shared by every sampling command.
// Every draw advances the state; the same seed followed by the same calls gives
// the same variates. The seed's three parts are the generator's key, counter and
// position (words used); the default seed, at load and after ResetSeed, is
// (0, 0, 0). The methods, and the behaviour outside the distributions' domains,
// are documented with the library (varigen/varigen.h).
#pragma once

#include <cstdint>

#if defined(VARIGEN_BUILDING)
#define VARIGEN_API __attribute__((visibility("default")))
#else
#define VARIGEN_API
#endif

extern "C" {
// Successes in count trials of probability p; never above count.
VARIGEN_API std::uint64_t BinoRand(std::uint64_t count, double p);
// The same for counts held in 32 bits.
VARIGEN_API std::int32_t BinoRand32(std::int32_t count, double p);
// A draw from the gamma distribution of shape a and scale 1.
VARIGEN_API double GammaRand(double a);
// The seed is the whole generator state: three signed 64-bit parts.
VARIGEN_API void GetSeed(std::int64_t* first, std::int64_t* second, std::int64_t* third);
VARIGEN_API void SetSeed(std::int64_t first, std::int64_t second, std::int64_t third);
VARIGEN_API void ResetSeed(void);
}
