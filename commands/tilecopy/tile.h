// The replication engine: tiles a column-major block of bytes into a larger
// one, repeating it r[j] times along each dimension j. It knows nothing of
// element types; the caller folds the element size into the byte sizes.
//
// Tables, one entry per dimension, dimension 0 (the fastest-varying) first:
//   s[j]  source dimensions
//   r[j]  replication counts, each at least 1
//   S[j]  source block sizes in bytes:      e * s[0] * ... * s[j]
//   T[j]  destination block sizes in bytes: e * r[0]*s[0] * ... * r[j]*s[j]
// The engine reads the tables and never writes them, allocates nothing and
// keeps no state. Every byte moves by a block copy.
#pragma once

#include <cstdint>

// Repeats the pattern held by the first size bytes at block count times back
// to back, so that the region of size * count bytes holds count copies.
// Blocks below 1024 bytes are doubled pass by pass; from 1024 bytes on the
// block reached is copied whole. A count of 1 (or 0) leaves the region as it is.
void memrep(void* block, std::uint64_t size, std::uint64_t count);

// Fills the first T[k-1] bytes of destination with the tiling of the first k
// dimensions of source (S[k-1] bytes). The two buffers do not overlap; k is
// at least 1 and only table entries 0..k-1 are read. The recursion goes one
// level down per dimension, passing over the dimensions of one slice repeated
// once, which add no copy. A level of at least 2 MiB made of slices of 64
// bytes to 256 KiB repeats each slice as soon as it is made; any other level
// repeats its block whole, by memrep.
void tilecopy(void* destination, const void* source, std::uint64_t k, const std::uint64_t* T,
              const std::uint64_t* S, const std::uint64_t* s, const std::uint64_t* r);
