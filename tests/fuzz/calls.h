// How a fuzzer input becomes a module call: which module, how many outputs,
// the argument arrays and what the host around the call holds. The input is
// read byte by byte from the front; a byte past its end reads as 0, so every
// input, however short, is a call. The seed writer composes inputs in the
// same layout through Writer.
//
//   input    := module nlhs nrhs host argument{nrhs} [global]
//   module   := byte % 16 (kModules)      nlhs := byte % 4      nrhs := byte % 7
//   host     := bits 0-1: what xtilecopy does (kXtile*); bit 2: a global
//               "flopcount" follows the arguments
//   argument := kind ...
//     kind >= 0xF0: the same array as argument (kind & 0x0F) % (arguments so far)
//     kind % 16: 0-9 full numeric (double, single, int8 ... uint64), 10 logical,
//       11 char, 12 sparse double, 13 sparse logical, 14 cell, 15 struct
//     full     := flags(bit 0 complex) shape element{count} [element{count} when complex]
//     shape    := ndim(% 6) dim{ndim}; dim < 0xC0: dim % 8; < 0xE0: 8 * (dim - 0xBF);
//                 else kHugeDims[dim % 8] (kept only where the array still has no element)
//     element  := mode < 0x80: kValues[mode % size] in the class; else the element's
//                 own bytes, little-endian; past the input's end the elements
//                 already read repeat
//     sparse   := flags(bit 0 complex, bits 1-2 spare capacity) m n column{n} stale
//                 column := count(% 5) (row-step element){count}; stale: the value of
//                 every slot beyond the stored elements
//     cell     := shape (at most 8 elements) (0xEF: no array | argument){count}
//     struct   := shape (at most 4 elements) nfields(% 3) argument{count * nfields}
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "host/harness.h"

namespace fuzzcall {

// The fifteen modules, and the Linux build of pairstore (32-bit dimensions).
inline const char* const kModules[] = {"logfact",   "trigamma",   "tetragamma",   "successdraw", "urncounts",
                                       "shapedraw", "drawstate",  "tilecopy",     "valuetally",  "refillsparse",
                                       "aliascheck", "pairstore", "fwdsubst",     "backsubst",   "opcharge",
                                       "pairstore"};
constexpr int kModuleCount = 16;

enum Module { kLogfact, kTrigamma, kTetragamma, kSuccessdraw, kUrncounts, kShapedraw, kDrawstate, kTilecopy,
              kValuetally, kRefillsparse, kAliascheck, kPairstore, kFwdsubst, kBacksubst, kOpcharge, kPairstore32 };

inline bool is_sampling(int module) {
  return module == kSuccessdraw || module == kUrncounts || module == kShapedraw || module == kDrawstate;
}

// What the host-level xtilecopy does when tilecopy hands it a call.
enum Xtile { kXtileCopies = 0, kXtileRefuses = 1, kXtileLeavesSlots = 2 };

// Values at the edges of every class and of the count conversion.
inline const double kValues[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, -0.5, -1.5, 2.0, 3.0, 10.0, 0.3, 1.0 - 0x1p-53, 1.0 + 0x1p-52,
    std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL,
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(), DBL_MIN, DBL_MAX,
    -DBL_MAX, FLT_MAX, 127.0, 128.0, 255.0, 256.0, 32767.0, 65535.0, 65536.0,
    0x1p31 - 1, 0x1p31, -0x1p31, -0x1p31 - 1, 0x1p32 - 1, 0x1p32, 0x1p53 - 1, 0x1p53, 0x1p53 + 2, -0x1p53,
    0x1p62, 0x1p63, -0x1p63, 0x1p64 - 2048, 0x1p64, -0x1p64, 1e15, 1e300, 1e-300, -2.5, 170.5, 171.7, 1e9,
};
constexpr std::size_t kValueCount = sizeof(kValues) / sizeof(kValues[0]);

inline const std::size_t kHugeDims[] = {
    std::size_t{1} << 31, (std::size_t{1} << 31) - 1, (std::size_t{1} << 32) + 1, std::size_t{1} << 40,
    std::size_t{1} << 53, std::size_t{1} << 62, std::size_t{1} << 63, ~std::size_t{0}};

constexpr std::size_t kMostElements = 4096;
constexpr std::size_t kMostCellElements = 8;
constexpr std::size_t kMostStructElements = 4;
constexpr int kDeepest = 2;
constexpr unsigned char kEmptyCellElement = 0xEF;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  void bytes(void* out, std::size_t n) {
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < n; ++i) o[i] = byte();
  }
  bool exhausted() const { return at_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A double as a value of class T, as a host would hold it: the integer classes
// saturate and take NaN as 0, single takes out-of-range values as infinities.
template <class T>
T value_in(double v) {
  if constexpr (std::is_same_v<T, double>) {
    return v;
  } else if constexpr (std::is_same_v<T, float>) {
    if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return v > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(v);
  } else {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
  }
}

template <class T>
void read_elements(Reader& in, T* out, std::size_t n) {
  std::size_t read = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (in.exhausted() && read > 0) {
      out[i] = out[i % read];
      continue;
    }
    const std::uint8_t mode = in.byte();
    if (mode < 0x80) {
      out[i] = value_in<T>(kValues[mode % kValueCount]);
    } else {
      in.bytes(&out[i], sizeof(T));
    }
    ++read;
  }
}

inline void read_elements_of(Reader& in, mxClassID cls, void* out, std::size_t n) {
  switch (cls) {
    case mxDOUBLE_CLASS: read_elements(in, static_cast<double*>(out), n); break;
    case mxSINGLE_CLASS: read_elements(in, static_cast<float*>(out), n); break;
    case mxINT8_CLASS: read_elements(in, static_cast<std::int8_t*>(out), n); break;
    case mxUINT8_CLASS: read_elements(in, static_cast<std::uint8_t*>(out), n); break;
    case mxINT16_CLASS: read_elements(in, static_cast<std::int16_t*>(out), n); break;
    case mxUINT16_CLASS: read_elements(in, static_cast<std::uint16_t*>(out), n); break;
    case mxINT32_CLASS: read_elements(in, static_cast<std::int32_t*>(out), n); break;
    case mxUINT32_CLASS: read_elements(in, static_cast<std::uint32_t*>(out), n); break;
    case mxINT64_CLASS: read_elements(in, static_cast<std::int64_t*>(out), n); break;
    case mxUINT64_CLASS: read_elements(in, static_cast<std::uint64_t*>(out), n); break;
    default: break;
  }
}

// A shape whose element count stays within most and whose non-zero lengths
// multiply without overflow, so that the host can describe every part of it.
inline standin::Dims read_shape(Reader& in, std::size_t most) {
  standin::Dims d(in.byte() % 6);
  for (auto& x : d) {
    const std::uint8_t b = in.byte();
    x = b < 0xC0 ? b % 8 : b < 0xE0 ? 8 * static_cast<std::size_t>(b - 0xBF) : kHugeDims[b % 8];
  }
  auto fits = [&] {
    std::size_t nonzero = 1, count = 1;
    for (std::size_t x : d) {
      count *= x;  // cannot overflow once nonzero does not
      if (x && __builtin_mul_overflow(nonzero, x, &nonzero)) return false;
    }
    return count <= most;
  };
  if (!fits())
    for (auto& x : d)
      if (x > 64) x = 1;
  while (!fits()) *std::max_element(d.begin(), d.end()) /= 2;
  return d;
}

inline std::size_t count_of(const standin::Dims& d) {
  std::size_t n = 1;
  for (std::size_t x : d) n *= x;
  return d.empty() ? 1 : n;
}

// A sparse argument and where its unused capacity lies, so that a second run
// can give those slots other contents: a module must never read them.
struct Stale {
  mxArray* array;
  std::size_t stored, capacity;
};

struct Call {
  int module = 0;
  int nlhs = 0;
  int xtile = kXtileCopies;
  std::vector<standin::Array> owned;  // every argument made, in order
  std::vector<const mxArray*> args;   // the argument list, aliases included
  std::vector<Stale> stale;
  standin::Array global;              // "flopcount", when there is one
};

inline standin::Array read_array(Reader& in, std::uint8_t kind, int depth, std::vector<Stale>& stale);
inline standin::Array read_array(Reader& in, int depth, std::vector<Stale>& stale) {
  return read_array(in, in.byte(), depth, stale);
}

inline standin::Array read_sparse(Reader& in, bool logical, std::vector<Stale>& stale) {
  const std::uint8_t flags = in.byte();
  const bool complex = !logical && (flags & 1);
  const std::size_t spare = (flags >> 1) & 3;
  const std::uint8_t mb = in.byte();
  std::size_t m = mb < 0xE0 ? mb % 8 : kHugeDims[mb % 8];
  const std::size_t n = in.byte() % 9;
  std::size_t count;
  if (__builtin_mul_overflow(m, n, &count)) m %= 8;  // an element count the host can give
  std::vector<std::size_t> ir, jc{0};
  std::vector<std::uint8_t> steps;
  for (std::size_t j = 0; j < n; ++j) {
    const std::size_t count = in.byte() % 5;
    std::size_t row = 0;
    for (std::size_t c = 0; c < count; ++c) {
      const std::size_t step = in.byte() % 3;
      if (c > 0) row += 1;
      row += step;
      if (row >= m) break;
      ir.push_back(row);
    }
    jc.push_back(ir.size());
  }
  const std::size_t stored = ir.size(), capacity = stored + spare;
  mxArray* a = logical ? mxCreateSparseLogicalMatrix(m, n, capacity) : mxCreateSparse(m, n, capacity, complex ? mxCOMPLEX : mxREAL);
  std::copy(ir.begin(), ir.end(), mxGetIr(a));
  std::copy(jc.begin(), jc.end(), mxGetJc(a));
  if (logical) {
    mxLogical* v = mxGetLogicals(a);
    for (std::size_t i = 0; i < stored; ++i) v[i] = in.byte() & 1;
    const bool s = in.byte() & 1;
    for (std::size_t i = stored; i < mxGetNzmax(a); ++i) v[i] = s;
  } else {
    read_elements(in, mxGetPr(a), stored);
    if (complex) read_elements(in, mxGetPi(a), stored);
    double s;
    read_elements(in, &s, 1);
    for (std::size_t i = stored; i < mxGetNzmax(a); ++i) {
      mxGetPr(a)[i] = s;
      if (complex) mxGetPi(a)[i] = s;
    }
  }
  if (mxGetNzmax(a) > stored) stale.push_back(Stale{a, stored, mxGetNzmax(a)});
  return standin::Array(a);
}

inline standin::Array read_array(Reader& in, std::uint8_t kind_byte, int depth, std::vector<Stale>& stale) {
  const std::uint8_t kind = kind_byte % 16;
  if (kind == 12 || kind == 13) return read_sparse(in, kind == 13, stale);
  if (kind == 14 || kind == 15) {
    const standin::Dims d = read_shape(in, kind == 14 ? kMostCellElements : kMostStructElements);
    const std::size_t n = count_of(d);
    if (kind == 14) {
      standin::Array c(mxCreateCellArray(d.size(), d.data()));
      for (std::size_t i = 0; i < n; ++i) {
        if (depth >= kDeepest || in.byte() == kEmptyCellElement) continue;
        mxSetCell(c.get(), i, read_array(in, depth + 1, stale).release());
      }
      return c;
    }
    static const char* const names[] = {"a", "b"};
    const int nfields = in.byte() % 3;
    standin::Array s(mxCreateStructArray(d.size(), d.data(), nfields, const_cast<const char**>(names)));
    for (std::size_t i = 0; i < n && depth < kDeepest; ++i)
      for (int f = 0; f < nfields; ++f) mxSetField(s.get(), i, names[f], read_array(in, depth + 1, stale).release());
    return s;
  }
  const bool complex = kind < 10 && (in.byte() & 1);
  const standin::Dims d = read_shape(in, kMostElements);
  const std::size_t n = count_of(d);
  if (kind == 10) {
    standin::Array a(mxCreateLogicalArray(d.size(), d.data()));
    mxLogical* v = mxGetLogicals(a.get());
    for (std::size_t i = 0; i < n; ++i) v[i] = in.byte() & 1;
    return a;
  }
  if (kind == 11) {
    standin::Array a(mxCreateCharArray(d.size(), d.data()));
    mxChar* v = mxGetChars(a.get());
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<mxChar>(in.byte());
    return a;
  }
  const auto cls = static_cast<mxClassID>(mxDOUBLE_CLASS + kind);
  standin::Array a(mxCreateNumericArray(d.size(), d.data(), cls, complex ? mxCOMPLEX : mxREAL));
  read_elements_of(in, cls, mxGetData(a.get()), n);
  if (complex) read_elements_of(in, cls, mxGetImagData(a.get()), n);
  return a;
}

// The whole call; arrays are made outside every call scope, as a caller's are.
inline Call read_call(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  Call c;
  c.module = in.byte() % kModuleCount;
  c.nlhs = in.byte() % 4;
  const int nrhs = in.byte() % 7;
  const std::uint8_t host = in.byte();
  c.xtile = host & 3;
  for (int i = 0; i < nrhs; ++i) {
    const std::uint8_t kind = in.byte();
    if (kind >= 0xF0 && !c.args.empty()) {
      c.args.push_back(c.args[(kind & 0x0F) % c.args.size()]);
      continue;
    }
    c.owned.push_back(read_array(in, kind, 0, c.stale));
    c.args.push_back(c.owned.back().get());
  }
  if (host & 4) c.global = read_array(in, 0, c.stale);
  return c;
}

// Composes inputs in the layout above, for the seed corpus.
class Writer {
 public:
  Writer(int module, int nlhs, int nrhs, int host = 0) {
    put(module);
    put(nlhs);
    put(nrhs);
    put(host);
  }
  const std::string& bytes() const { return bytes_; }
  Writer& put(int byte) {
    bytes_.push_back(static_cast<char>(byte));
    return *this;
  }
  // A full numeric array of class cls, its values given as doubles and written
  // as the elements' own bytes.
  Writer& full(mxClassID cls, const standin::Dims& dims, const std::vector<double>& re,
               const std::vector<double>& im = {}) {
    put(cls - mxDOUBLE_CLASS);
    put(im.empty() ? 0 : 1);
    shape(dims);
    elements(cls, re);
    if (!im.empty()) elements(cls, im);
    return *this;
  }
  Writer& real(const standin::Dims& dims, const std::vector<double>& re) { return full(mxDOUBLE_CLASS, dims, re); }
  Writer& row(const std::vector<double>& re) { return real({1, re.size()}, re); }
  Writer& number(double v) { return real({1, 1}, {v}); }
  Writer& logical(const standin::Dims& dims, const std::vector<int>& v) {
    put(10);
    shape(dims);
    for (int x : v) put(x);
    return *this;
  }
  Writer& chars(const std::string& s) {
    put(11);
    shape({1, s.size()});
    for (char ch : s) put(static_cast<unsigned char>(ch));
    return *this;
  }
  // A sparse double matrix: the stored rows of each column (ascending) and
  // their values, spare slots of capacity holding stale.
  Writer& sparse(std::size_t m, const std::vector<std::vector<std::size_t>>& rows, const std::vector<double>& values,
                 int spare = 0, double stale = 0.0) {
    put(12);
    put(spare << 1);
    put(static_cast<int>(m));
    put(static_cast<int>(rows.size()));
    for (const auto& column : rows) {
      put(static_cast<int>(column.size()));
      std::size_t previous = 0;
      for (std::size_t c = 0; c < column.size(); ++c) {
        put(static_cast<int>(c == 0 ? column[c] : column[c] - previous - 1));
        previous = column[c];
      }
    }
    elements(mxDOUBLE_CLASS, values);
    elements(mxDOUBLE_CLASS, {stale});
    return *this;
  }
  Writer& alias(int argument) { return put(0xF0 + argument); }
  // A cell array of the given shape; its elements follow as further writes.
  Writer& cell(const standin::Dims& dims) {
    put(14);
    return shape(dims);
  }
  Writer& shape(const standin::Dims& dims) {
    put(static_cast<int>(dims.size()));
    for (std::size_t d : dims) {
      if (d < 8) {
        put(static_cast<int>(d));
        continue;
      }
      std::size_t k = 0;
      while (k < 8 && kHugeDims[k] != d) ++k;
      put(k < 8 ? 0xE0 + static_cast<int>(k) : 0xBF + static_cast<int>(d / 8));
    }
    return *this;
  }

 private:
  template <class T>
  void element(double v) {
    const T x = value_in<T>(v);
    put(0x80);
    char b[sizeof(T)];
    std::memcpy(b, &x, sizeof(T));
    bytes_.append(b, sizeof(T));
  }
  void elements(mxClassID cls, const std::vector<double>& v) {
    for (double x : v) {
      switch (cls) {
        case mxDOUBLE_CLASS: element<double>(x); break;
        case mxSINGLE_CLASS: element<float>(x); break;
        case mxINT8_CLASS: element<std::int8_t>(x); break;
        case mxUINT8_CLASS: element<std::uint8_t>(x); break;
        case mxINT16_CLASS: element<std::int16_t>(x); break;
        case mxUINT16_CLASS: element<std::uint16_t>(x); break;
        case mxINT32_CLASS: element<std::int32_t>(x); break;
        case mxUINT32_CLASS: element<std::uint32_t>(x); break;
        case mxINT64_CLASS: element<std::int64_t>(x); break;
        case mxUINT64_CLASS: element<std::uint64_t>(x); break;
        default: break;
      }
    }
  }
  std::string bytes_;
};

}  // namespace fuzzcall
