// What the sampling tests share: the modules, loaded once, and the seed of
// the one varigen instance that the modules and the test all reach.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gateway/varigen.h"
#include "host/harness.h"

namespace sampling {

struct Seed {
  std::int64_t key, counter, position;
  bool operator==(const Seed& o) const { return key == o.key && counter == o.counter && position == o.position; }
};
inline std::ostream& operator<<(std::ostream& os, const Seed& s) {
  return os << "(" << s.key << ", " << s.counter << ", " << s.position << ")";
}

inline Seed seed_now() {
  Seed s{};
  GetSeed(&s.key, &s.counter, &s.position);
  return s;
}
inline void set_seed(const Seed& s) { SetSeed(s.key, s.counter, s.position); }

// A module of the stand-in build, loaded on first use and kept for the run.
inline const standin::Module& command(const char* name) {
  static standin::Module successdraw(standin::module_path("successdraw"));
  static standin::Module urncounts(standin::module_path("urncounts"));
  static standin::Module shapedraw(standin::module_path("shapedraw"));
  static standin::Module drawstate(standin::module_path("drawstate"));
  const std::string n(name);
  if (n == "successdraw") return successdraw;
  if (n == "urncounts") return urncounts;
  if (n == "shapedraw") return shapedraw;
  return drawstate;
}

// Counts of what the host holds, to show that a refused call leaves nothing.
struct Holdings {
  std::size_t arrays = standin::live_arrays();
  std::size_t allocations = standin::live_allocations();
  bool operator==(const Holdings& o) const { return arrays == o.arrays && allocations == o.allocations; }
};

// A call that must be refused: nlhs, the arguments and the message.
struct Refusal {
  const char* what;
  int nlhs;
  std::vector<const mxArray*> args;
  const char* message;
};

// Each call ends with its message, leaves nothing behind in the host and
// leaves the seed as it was.
inline void expect_refusals(const char* name, const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    const Holdings held;
    const Seed before = seed_now();
    const standin::CallResult r = command(name).call(c.nlhs, c.args);
    EXPECT_EQ(r.error, c.message) << name << ", " << c.what;
    EXPECT_TRUE(Holdings() == held) << name << ", " << c.what;
    EXPECT_EQ(seed_now(), before) << name << ", " << c.what;
  }
}

// Holds the arrays that a table of cases refers to by pointer.
struct Keeper {
  std::vector<standin::Array> held;
  const mxArray* operator()(standin::Array a) {
    held.push_back(std::move(a));
    return held.back().get();
  }
};

}  // namespace sampling
