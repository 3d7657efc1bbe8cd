// What the array utility tests share: modules loaded once per test run, and
// the check that a refused call ends with its message and leaves nothing
// behind.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/harness.h"

namespace arrayutil {

// The module at path, loaded on first use and kept for the whole run.
inline const standin::Module& loaded(const std::string& path) {
  static std::map<std::string, std::unique_ptr<standin::Module>> modules;
  std::unique_ptr<standin::Module>& m = modules[path];
  if (!m) m = std::make_unique<standin::Module>(path);
  return *m;
}

// Expects the call to be refused with message (with an empty message: by the
// host, with whatever message it gives), no argument changed, and no array or
// allocation left. Returns the message the call ended with.
inline std::string expect_refused(const standin::Module& m, int nlhs, const std::vector<const mxArray*>& args,
                                  const std::string& message, const std::string& what) {
  const std::size_t arrays = standin::live_arrays(), allocations = standin::live_allocations();
  standin::CallResult r = m.call(nlhs, args);
  EXPECT_FALSE(r.ok()) << what;
  if (message.empty()) {
    EXPECT_FALSE(r.error.empty()) << what;
  } else {
    EXPECT_EQ(r.error, message) << what;
  }
  EXPECT_FALSE(r.arguments_changed) << what;
  EXPECT_EQ(standin::live_arrays(), arrays) << what;
  EXPECT_EQ(standin::live_allocations(), allocations) << what;
  return r.error;
}

}  // namespace arrayutil
