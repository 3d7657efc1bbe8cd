// The fuzz target: every input is one call of one of the fifteen modules (or
// of the Linux build of pairstore) through the stand-in host (calls.h says how the bytes become the call).
// Besides the sanitizers' own reports, each call is held to what must always
// hold, and any breach aborts with a line that says which:
//   - a refused call leaves no array and no allocation alive;
//   - a call that returns leaves no scratch memory for the host to reclaim;
//   - no result holds a byte the module never wrote, and no result depends on
//     memory it never wrote or on the unused slots of a sparse argument: the
//     call runs twice, under two poisons and two fillings of those slots, and
//     must give the same bytes both times;
//   - no argument changes, but for pairstore's P and Q, and a refused
//     pairstore writes nothing at all;
//   - the varigen seed moves only in the four sampling commands, and the
//     global "flopcount" only in opcharge;
//   - tilecopy hands xtilecopy exactly the inputs that it does not tile
//     itself, with the caller's own arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gateway/numeric.h"
#include "gateway/varigen.h"
#include "host/harness.h"
#include "tests/fuzz/calls.h"

namespace {

using fuzzcall::Call;

constexpr std::size_t kMemoryLimit = std::size_t{32} << 20;  // the host refuses beyond this
constexpr unsigned char kSecondPoison = 0x5A;

[[noreturn]] void breach(const Call& c, const std::string& what) {
  std::fprintf(stderr, "fuzz: %s%s (nlhs %d, nrhs %zu): %s\n", fuzzcall::kModules[c.module],
               c.module == fuzzcall::kPairstore32 ? " (32-bit dimensions)" : "", c.nlhs, c.args.size(), what.c_str());
  std::abort();
}

struct Modules {
  std::vector<std::unique_ptr<standin::Module>> loaded;
  Modules() {
    for (int m = 0; m < fuzzcall::kModuleCount; ++m) {
      const std::string dir = m == fuzzcall::kPairstore32 ? TOOLBOX_LINUX_DIR : TOOLBOX_STANDIN_DIR;
      loaded.push_back(std::make_unique<standin::Module>(dir + "/" + fuzzcall::kModules[m] + ".mexa64"));
    }
  }
};

Modules& modules() {
  static Modules m;
  return m;
}

// What the host-level xtilecopy saw of the call tilecopy handed it.
struct Handoff {
  int calls = 0;
  int nrhs = -1;
  std::vector<const mxArray*> args;
};
Handoff handoff;
int xtile_mode = fuzzcall::kXtileCopies;
bool show_calls = false;  // FUZZ_SHOW=1: one line per call, for reading a corpus

void xtilecopy(int nlhs, mxArray** plhs, int nrhs, mxArray** prhs) {
  ++handoff.calls;
  handoff.nrhs = nrhs;
  handoff.args.assign(prhs, prhs + nrhs);
  if (xtile_mode == fuzzcall::kXtileRefuses) mexErrMsgTxt("xtilecopy: refused");
  if (xtile_mode == fuzzcall::kXtileLeavesSlots || nrhs < 1) return;
  for (int i = 0; i < (nlhs > 1 ? nlhs : 1); ++i) plhs[i] = mxDuplicateArray(prhs[0]);
}

struct Seed {
  std::int64_t part[3];
  bool operator==(const Seed& o) const { return std::memcmp(part, o.part, sizeof part) == 0; }
};
Seed seed_now() {
  Seed s;
  GetSeed(&s.part[0], &s.part[1], &s.part[2]);
  return s;
}

// One run of the call: the outcome and the outputs it gave.
struct Run {
  bool failed = false;
  std::string error;
  std::vector<standin::Array> out;
  standin::Scratch scratch;
};

Run run(const Call& c) {
  const auto entry =
      reinterpret_cast<void (*)(int, mxArray**, int, const mxArray**)>(modules().loaded[c.module]->symbol("mexFunction"));
  std::vector<mxArray*> slots(static_cast<std::size_t>(c.nlhs > 1 ? c.nlhs : 1) + 1, nullptr);
  const std::size_t taken = slots.size() - 1;
  Run r;
  standin::begin_call();
  try {
    entry(c.nlhs, slots.data(), static_cast<int>(c.args.size()), const_cast<const mxArray**>(c.args.data()));
  } catch (const standin::HostError& e) {
    standin::abort_call();
    r.failed = true;
    r.error = e.what();
    return r;
  }
  if (slots[taken]) breach(c, "a result was stored beyond the slots the host provides");
  for (std::size_t i = 0; i < taken; ++i) {
    mxArray* s = slots[i];
    if (!s) continue;
    if (!standin::is_live(s)) breach(c, "an output slot holds an array the host does not hold");
    for (const mxArray* a : c.args)
      if (s == a) breach(c, "an output slot holds an argument");
  }
  standin::end_call(slots.data(), taken);
  r.scratch = standin::scratch_left();
  for (std::size_t i = 0; i < taken; ++i) r.out.emplace_back(slots[i]);
  return r;
}

// The bytes of a result that carry its value, part by part.
void value_bytes(const mxArray* a, std::vector<std::pair<const unsigned char*, std::size_t>>& parts) {
  if (mxIsCell(a) || mxIsStruct(a)) {
    const std::size_t n = mxGetNumberOfElements(a) * (mxIsStruct(a) ? mxGetNumberOfFields(a) : 1);
    mxArray* const* e = static_cast<mxArray* const*>(mxGetData(a));
    for (std::size_t i = 0; i < n; ++i)
      if (e[i]) value_bytes(e[i], parts);
    return;
  }
  const std::size_t n = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
  const std::size_t e = mxGetElementSize(a);
  parts.emplace_back(static_cast<const unsigned char*>(mxGetData(a)), n * e);
  if (mxIsComplex(a)) parts.emplace_back(static_cast<const unsigned char*>(mxGetImagData(a)), n * e);
  if (mxIsSparse(a)) {
    parts.emplace_back(reinterpret_cast<const unsigned char*>(mxGetIr(a)), n * sizeof(mwIndex));
    parts.emplace_back(reinterpret_cast<const unsigned char*>(mxGetJc(a)), (mxGetN(a) + 1) * sizeof(mwIndex));
  }
}

std::string shape_of(const mxArray* a) {
  std::string s = mxGetClassName(a);
  for (std::size_t d : standin::dims(a)) s += " " + std::to_string(d);
  if (mxIsSparse(a)) s += " sparse";
  if (mxIsComplex(a)) s += " complex";
  return s;
}

// The two runs' results must agree byte for byte; a byte that holds each
// run's poison was never written.
void compare_runs(const Call& c, const Run& one, const Run& two) {
  if (one.failed != two.failed || one.error != two.error)
    breach(c, "a second run of the same call ended otherwise: \"" + one.error + "\" / \"" + two.error + "\"");
  for (std::size_t i = 0; i < one.out.size(); ++i) {
    const mxArray *a = one.out[i].get(), *b = two.out[i].get();
    if (!a || !b) {
      if (a != b) breach(c, "slot " + std::to_string(i) + " was filled in one run only");
      continue;
    }
    if (shape_of(a) != shape_of(b)) breach(c, "results of two runs differ in shape: " + shape_of(a) + " / " + shape_of(b));
    std::vector<std::pair<const unsigned char*, std::size_t>> pa, pb;
    value_bytes(a, pa);
    value_bytes(b, pb);
    if (pa.size() != pb.size()) breach(c, "results of two runs differ in structure");
    for (std::size_t k = 0; k < pa.size(); ++k) {
      if (pa[k].second != pb[k].second) breach(c, "results of two runs differ in size");
      for (std::size_t j = 0; j < pa[k].second; ++j) {
        const unsigned char x = pa[k].first[j], y = pb[k].first[j];
        if (x == y) continue;
        if (x == standin::kPoison && y == kSecondPoison)
          breach(c, "slot " + std::to_string(i) + " (" + shape_of(a) + ") holds an unwritten byte at part " +
                        std::to_string(k) + ", offset " + std::to_string(j));
        breach(c, "slot " + std::to_string(i) + " (" + shape_of(a) +
                      ") depends on memory never written or on unused sparse slots, part " + std::to_string(k) +
                      ", offset " + std::to_string(j));
      }
    }
  }
}

// Gives the unused slots of every sparse argument contents other than the
// ones they had in the first run.
void refill_stale(const Call& c) {
  for (const auto& s : c.stale) {
    auto* pr = static_cast<unsigned char*>(mxGetData(s.array));
    const std::size_t e = mxGetElementSize(s.array);
    for (std::size_t b = s.stored * e; b < s.capacity * e; ++b) pr[b] = mxIsLogical(s.array) ? !pr[b] : ~pr[b];
    if (auto* pi = static_cast<unsigned char*>(mxGetImagData(s.array)))
      for (std::size_t b = s.stored * e; b < s.capacity * e; ++b) pi[b] = ~pi[b];
  }
}

// Writes the snapshot's value back into an argument that the call changed
// (pairstore's P and Q), so that the second run starts where the first did.
void restore(mxArray* arg, const mxArray* snapshot) {
  std::vector<std::pair<const unsigned char*, std::size_t>> from, to;
  value_bytes(snapshot, from);
  value_bytes(arg, to);
  for (std::size_t k = 0; k < from.size() && k < to.size(); ++k)
    std::memcpy(const_cast<unsigned char*>(to[k].first), from[k].first, std::min(from[k].second, to[k].second));
}

bool may_change(const Call& c, std::size_t i) {
  if ((c.module != fuzzcall::kPairstore && c.module != fuzzcall::kPairstore32) || c.args.size() < 4) return false;
  return c.args[i] == c.args[2] || c.args[i] == c.args[3];
}

bool tilecopy_hands_off(const Call& c) {
  if (c.args.size() < 2) return false;
  const mxArray* a = c.args[0];
  return !mxIsNumeric(a) || mxIsSparse(a);
}

void check(const Call& c) {
  std::vector<standin::Array> before;
  for (const mxArray* a : c.args) before.emplace_back(mxDuplicateArray(a));
  standin::Array global_before(c.global ? mxDuplicateArray(c.global.get()) : nullptr);
  const std::size_t arrays = standin::live_arrays(), allocations = standin::live_allocations();
  const std::size_t bytes = standin::live_bytes();
  const Seed seed = seed_now();
  handoff = Handoff{};
  xtile_mode = c.xtile;

  if (show_calls) {
    std::string line = fuzzcall::kModules[c.module] + std::string("(");
    for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? ", " : "") + shape_of(c.args[i]);
    std::fprintf(stderr, "%s) with nlhs %d: ", line.c_str(), c.nlhs);
  }
  standin::set_poison(standin::kPoison);
  Run one = run(c);
  const Seed seed_one = seed_now();
  if (show_calls) {
    const std::string outcome = one.failed ? "\"" + one.error + "\""
                                : one.out[0] ? shape_of(one.out[0].get())
                                             : std::string("no result");
    std::fprintf(stderr, "%s\n", outcome.c_str());
  }

  if (one.failed && (standin::live_arrays() != arrays || standin::live_allocations() != allocations))
    breach(c, "the refusal \"" + one.error + "\" left arrays or allocations alive");
  if (!one.failed && one.scratch.allocations)
    breach(c, std::to_string(one.scratch.allocations) + " scratch allocation(s) of " +
                  std::to_string(one.scratch.bytes) + " bytes left for the host to reclaim");
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    if (standin::same_array(c.args[i], before[i].get())) continue;
    if (!may_change(c, i)) breach(c, "argument " + std::to_string(i + 1) + " was changed");
    if (one.failed) breach(c, "the refusal \"" + one.error + "\" wrote into argument " + std::to_string(i + 1));
  }
  if (!fuzzcall::is_sampling(c.module) && !(seed_one == seed)) breach(c, "the varigen seed moved");
  const mxArray* global_after = standin::get_variable("global", "flopcount");
  if (c.module != fuzzcall::kOpcharge &&
      ((global_after == nullptr) != (global_before == nullptr) ||
       (global_after && !standin::same_array(global_after, global_before.get()))))
    breach(c, "the global flopcount changed");
  if (c.module == fuzzcall::kTilecopy) {
    const bool expected = tilecopy_hands_off(c);
    if (expected != (handoff.calls == 1)) breach(c, "xtilecopy was called " + std::to_string(handoff.calls) + " times");
    if (handoff.calls && (handoff.nrhs != static_cast<int>(c.args.size()) || handoff.args != c.args))
      breach(c, "xtilecopy was not handed the caller's own arguments");
  } else if (handoff.calls) {
    breach(c, "xtilecopy was called");
  }

  // The second run, from the same state, under another poison.
  for (std::size_t i = 0; i < c.args.size(); ++i)
    if (may_change(c, i)) restore(const_cast<mxArray*>(c.args[i]), before[i].get());
  standin::set_variable("global", "flopcount", global_before.get());
  SetSeed(seed.part[0], seed.part[1], seed.part[2]);
  refill_stale(c);
  // The first run's results stay alive beside the second's: the second run
  // gets room for them on top of the limit.
  standin::set_memory_limit(kMemoryLimit + (standin::live_bytes() - bytes));
  standin::set_poison(kSecondPoison);
  Run two = run(c);
  standin::set_poison(standin::kPoison);
  standin::set_memory_limit(kMemoryLimit);
  if (!(seed_now() == seed_one)) breach(c, "a second run of the same call left another seed");
  compare_runs(c, one, two);

  one.out.clear();
  two.out.clear();
  if (standin::live_arrays() != arrays || standin::live_allocations() != allocations)
    breach(c, "arrays or allocations outlived the call and its results");
}

// Calls whose cost is their contract: the multivariate log-gamma of dimension
// d sums d terms for every element, so logfact(n, 2^31 - 1) runs for minutes.
// Such calls are left out; a larger d, which logfact refuses, is not.
bool legitimately_slow(const Call& c) {
  if (c.module != fuzzcall::kLogfact || c.args.size() != 2) return false;
  const mxArray* d = c.args[1];
  if (!mxIsNumeric(d) || mxGetNumberOfElements(d) != 1 || mxIsSparse(d)) return false;
  const double terms = toolbox::real_element_as_double(d, 0);
  return terms > 0 && terms <= 2147483647.0 && terms * static_cast<double>(mxGetNumberOfElements(c.args[0])) > 1e6;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  standin::set_memory_limit(kMemoryLimit);
  show_calls = std::getenv("FUZZ_SHOW") != nullptr;
  standin::register_function("xtilecopy", xtilecopy);
  modules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  standin::clear_variables();
  Call c = fuzzcall::read_call(data, size);
  if (legitimately_slow(c)) return 0;
  if (c.global) standin::set_variable("global", "flopcount", c.global.get());
  check(c);
  c = Call{};
  standin::clear_variables();
  return 0;
}
