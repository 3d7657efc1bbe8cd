// B = tilecopy(A, m), tilecopy(A, [m n ...]) and tilecopy(A, m, n, ...): A
// repeated along each dimension. Full numeric arrays of every class, real or
// complex, are tiled here byte for byte; every other A goes, with the whole
// argument list, to the host-level function "xtilecopy".
#include <cstdint>
#include <limits>
#include <type_traits>

#include "commands/tilecopy/tile.h"
#include "gateway/convert.h"
#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/uninit.h"

namespace {

const char kUsage[] = "Usage: tilecopy(A, [M N ...])";
const char kUnknownType[] = "Unknown type in size argument(s) to tilecopy.";
const char kSparseSize[] = "Sparse size argument(s) to tilecopy are not supported.";
const char kNoRows[] = "Size argument to tilecopy has columns but no rows.";

// The largest dimension and byte count the host's size type can carry.
constexpr std::uint64_t kLargestSize = static_cast<std::uint64_t>(std::numeric_limits<mwSize>::max());

std::uint64_t* table(std::uint64_t n) {
  return static_cast<std::uint64_t*>(mxCalloc(static_cast<mwSize>(n), sizeof(std::uint64_t)));
}

bool is_size_class(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT32_CLASS; }

template <class T>
std::uint64_t count_of(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return toolbox::count_from_real(v);
  else
    return static_cast<std::uint64_t>(v);  // signed: sign-extended; unsigned: zero-extended
}

template <class T>
void read_counts(std::uint64_t* counts, const void* data, std::uint64_t how_many) {
  const T* v = static_cast<const T*>(data);
  for (std::uint64_t i = 0; i < how_many; ++i) counts[i] = count_of(v[i]);
}

// Refuses a size argument a that cannot give how_many counts: an unaccepted
// class first, even when how_many is 0, then a sparse argument, then one that
// holds fewer than how_many elements, so that counts never come from outside
// its storage. Nothing is allocated before these checks.
void refuse_unless_size_argument(const mxArray* a, std::uint64_t how_many) {
  if (!is_size_class(mxGetClassID(a))) mexErrMsgTxt(kUnknownType);
  if (mxIsSparse(a)) mexErrMsgTxt(kSparseSize);
  if (how_many > static_cast<std::uint64_t>(mxGetNumberOfElements(a))) mexErrMsgTxt(kNoRows);
}

// Writes how_many counts, read from the first how_many elements of the real
// storage of a checked size argument, to counts[0..how_many-1].
void readsizearray(std::uint64_t* counts, const mxArray* a, std::uint64_t how_many) {
  const void* data = mxGetData(a);
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: read_counts<double>(counts, data, how_many); break;
    case mxSINGLE_CLASS: read_counts<float>(counts, data, how_many); break;
    case mxINT8_CLASS: read_counts<std::int8_t>(counts, data, how_many); break;
    case mxUINT8_CLASS: read_counts<std::uint8_t>(counts, data, how_many); break;
    case mxINT16_CLASS: read_counts<std::int16_t>(counts, data, how_many); break;
    case mxUINT16_CLASS: read_counts<std::uint16_t>(counts, data, how_many); break;
    case mxINT32_CLASS: read_counts<std::int32_t>(counts, data, how_many); break;
    case mxUINT32_CLASS: read_counts<std::uint32_t>(counts, data, how_many); break;
    default: mexErrMsgTxt(kUnknownType);
  }
}

// The replication counts of the size arguments prhs[1..nrhs-1]: a table of
// d = max(k, N) entries, N of them read and the rest 1. One argument gives as
// many counts as it has columns, a single count standing for two; several
// give all their elements, one argument after another.
std::uint64_t* replication_counts(int nrhs, const mxArray* prhs[], std::uint64_t k, std::uint64_t& N,
                                  std::uint64_t& d) {
  std::uint64_t* r;
  for (int i = 1; i < nrhs; ++i) toolbox::settle_argument(prhs[i]);
  if (nrhs == 2) {
    N = static_cast<std::uint64_t>(mxGetN(prhs[1]));
    refuse_unless_size_argument(prhs[1], N);
    d = N > k ? N : k;
    r = table(d);
    readsizearray(r, prhs[1], N);
    if (N == 1) {  // one count: a square tiling
      r[1] = r[0];
      N = 2;
    }
  } else {
    N = 0;
    for (int i = 1; i < nrhs; ++i) {
      const std::uint64_t n = static_cast<std::uint64_t>(mxGetNumberOfElements(prhs[i]));
      refuse_unless_size_argument(prhs[i], n);
      // A wrapped sum would make r too short for the counts read below. Only
      // full arrays get here, whose elements are all stored, but one array
      // may be given many times: one of 2^33 elements given 2^31 - 1 times.
      if (__builtin_add_overflow(N, n, &N)) mexErrMsgTxt(kArrayTooLarge);
    }
    d = N > k ? N : k;
    r = table(d);
    std::uint64_t at = 0;
    for (int i = 1; i < nrhs; ++i) {
      const std::uint64_t n = static_cast<std::uint64_t>(mxGetNumberOfElements(prhs[i]));
      readsizearray(r + at, prhs[i], n);
      at += n;
    }
  }
  for (std::uint64_t j = N; j < d; ++j) r[j] = 1;
  return r;
}

// Refuses a result whose dimensions or byte size the host cannot carry: every
// t[j] = r[j] * s[j] must fit, and so must the product of the dimensions
// other than 0 (so that a zero anywhere among them makes no difference), and
// e * t[0] * ... * t[d-1]. Returns the byte size of one buffer of the result.
std::uint64_t result_bytes_or_refuse(std::uint64_t e, const std::uint64_t* s, std::uint64_t k,
                                     const std::uint64_t* r, std::uint64_t d) {
  bool empty = false;
  std::uint64_t extent = 1;  // product of the dimensions other than 0
  for (std::uint64_t j = 0; j < d; ++j) {
    const std::uint64_t t = j < k ? product_or_refuse(r[j], s[j]) : r[j];
    if (t > kLargestSize) mexErrMsgTxt(kArrayTooLarge);
    if (t == 0)
      empty = true;
    else
      extent = product_or_refuse(extent, t);
  }
  if (extent > kLargestSize) mexErrMsgTxt(kArrayTooLarge);
  if (empty) return 0;
  const std::uint64_t bytes = product_or_refuse(e, extent);
  if (bytes > kLargestSize) mexErrMsgTxt(kArrayTooLarge);
  return bytes;
}

#if defined(TOOLBOX_HOST_OCTAVE)
// True when the size arguments give counts that repmat reads as tilecopy
// does: whole numbers from 0 below 2^53, real and full, in one row given
// alone or in scalars given one by one. Logical and character arrays with
// such counts are tiled here in Octave (see the entry); every other such call
// goes to "xtilecopy", whose refusals and readings stay repmat's own.
bool counts_read_as_repmat_reads(int nrhs, const mxArray* prhs[]) {
  for (int i = 1; i < nrhs; ++i) {
    const mxArray* c = prhs[i];
    toolbox::settle_argument(c);
    if (!is_size_class(mxGetClassID(c)) || mxIsSparse(c) || mxIsComplex(c)) return false;
    const std::uint64_t n = static_cast<std::uint64_t>(mxGetNumberOfElements(c));
    if (nrhs == 2 ? mxGetNumberOfDimensions(c) != 2 || mxGetM(c) != 1 : n != 1) return false;
    for (std::uint64_t j = 0; j < n; ++j) {
      const double v = toolbox::real_element_as_double(c, j);
      if (!(v >= 0 && v < 0x1p53 && v == static_cast<double>(static_cast<std::uint64_t>(v)))) return false;
    }
  }
  return true;
}
#endif

// The real or the imaginary storage of A tiled into B's.
void tile_storage(void* b, const void* a, std::uint64_t k, const std::uint64_t* T, const std::uint64_t* S,
                  const std::uint64_t* s, const std::uint64_t* r, std::uint64_t d, std::uint64_t f) {
  tilecopy(b, a, k, T, S, s, r);
  if (d > k) memrep(b, T[k - 1], f);  // the k-dimensional block along the trailing dimensions
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs <= 1) mexErrMsgTxt(kUsage);
  const mxArray* a = prhs[0];
  // In Octave, large logical and character results with plain counts are
  // tiled here too, one byte an element of Octave's own storage, and made as
  // Octave values: handed to "xtilecopy", they would cost more than repmat.
  Storage st{{nullptr, nullptr}, 1, 1, false};
  bool bytes_here = false;
#if defined(TOOLBOX_HOST_OCTAVE)
  st.part[0] = toolbox_octave::byte_storage(a);
  bytes_here = st.part[0] && counts_read_as_repmat_reads(nrhs, prhs);
#endif
  if (!bytes_here && (!mxIsNumeric(a) || mxIsSparse(a) || mxIsCell(a) || mxIsStruct(a))) {
    mexCallMATLABWithObject(nlhs, plhs, nrhs, const_cast<mxArray**>(prhs), "xtilecopy");
    return;
  }

  if (!bytes_here) st = storage_of(a);  // first: see storage_of
  const std::uint64_t k = static_cast<std::uint64_t>(mxGetNumberOfDimensions(a));
  const mwSize* dims = mxGetDimensions(a);
  const std::uint64_t e = st.element_bytes;  // of one element of a part
  std::uint64_t* s = table(k);  // A's dimensions
  std::uint64_t* S = table(k);  // source block sizes
  for (std::uint64_t j = 0; j < k; ++j) {
    s[j] = static_cast<std::uint64_t>(dims[j]);
    S[j] = (j == 0 ? e : S[j - 1]) * s[j];
  }

  std::uint64_t N;  // counts read
  std::uint64_t d;  // dimensions of B
  std::uint64_t* r = replication_counts(nrhs, prhs, k, N, d);

  std::uint64_t* t = table(d);  // B's dimensions
  std::uint64_t f = 1;          // repeats of the k-dimensional block along the trailing dimensions
  for (std::uint64_t j = 0; j < d; ++j) {
    t[j] = j < k ? r[j] * s[j] : r[j];
    if (j >= k) f *= r[j];
  }
  std::uint64_t* T = table(k);  // destination block sizes
  for (std::uint64_t j = 0; j < k; ++j) T[j] = (j == 0 ? e : T[j - 1]) * t[j];

  auto release_tables = [&] {
    mxFree(T);
    mxFree(t);
    mxFree(r);
    mxFree(S);
    mxFree(s);
  };
#if defined(TOOLBOX_HOST_OCTAVE)
  // A logical or character result goes to "xtilecopy" after all unless it is
  // made as an Octave value: a small one, whose copy on return costs less
  // than the hand-over, and one too large to be made (refused there).
  auto hand_over = [&] {
    release_tables();
    mexCallMATLABWithObject(nlhs, plhs, nrhs, const_cast<mxArray**>(prhs), "xtilecopy");
  };
  if (bytes_here && !toolbox_octave::adoptable_byte_count(s, k, r, d)) return hand_over();
#endif

  // The limits are those of a result in separate parts, whatever the layout.
  const bool complex = st.complex;
  const std::uint64_t part_e = complex && st.parts == 1 ? e / 2 : e;
  const std::uint64_t bytes = result_bytes_or_refuse(part_e, s, k, r, d);

  // t holds values that mwSize carries, in the same 64 bits.
  static_assert(sizeof(mwSize) == sizeof(std::uint64_t), "64-bit host sizes");
  void* made[2] = {nullptr, nullptr};
  mxArray* b = nullptr;
#if defined(TOOLBOX_HOST_OCTAVE)
  if (bytes_here) {
    b = toolbox_octave::adopted_byte_array(static_cast<mwSize>(d), reinterpret_cast<const mwSize*>(t), mxIsChar(a),
                                           &made[0]);
    if (!b) return hand_over();
  }
#endif
  if (!b)
    b = create_numeric_like(static_cast<mwSize>(d), reinterpret_cast<const mwSize*>(t), mxGetClassID(a), st, made);
  plhs[0] = b;
  for (std::uint64_t j = 0; j < N; ++j)
    if (r[j] == 0) return release_tables();  // B has a zero dimension and no elements
  if (bytes == 0) return release_tables();   // A has a zero dimension: no bytes move

  for (int p = 0; p < st.parts; ++p) tile_storage(made[p], st.part[p], k, T, S, s, r, d, f);
  release_tables();
}
