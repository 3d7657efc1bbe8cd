// The seed outlives every sampling module: with the last module unloaded (as
// `clear all` unloads them), the library stays loaded and keeps its state, also
// one that draws alone have moved. This program does not link the library, so
// the modules alone hold it, as in a host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/harness.h"

using namespace standin;

namespace {

std::vector<double> call(const char* command, const std::vector<const mxArray*>& args) {
  const Module module(module_path(command));
  CallResult r = module.call(1, args);
  EXPECT_TRUE(r.ok()) << command << ": " << r.error;
  return r.ok() ? real_values<double>(r[0]) : std::vector<double>{};
}

TEST(SeedLifetime, TheSeedOutlivesTheLastSamplingModule) {
  Array seed = row({7, 8, 9});
  EXPECT_EQ(call("drawstate", {seed.get()}), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(call("drawstate", {}), (std::vector<double>{7, 8, 9})) << "the seed after drawstate was unloaded";
  Array shapes = row({1, 1, 1, 1, 1});
  const std::vector<double> first = call("shapedraw", {shapes.get()});
  const std::vector<double> moved = call("drawstate", {});
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_GT(moved[2], 9) << "the draws moved the seed, kept after shapedraw was unloaded";
  EXPECT_EQ(call("drawstate", {seed.get()}), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(call("shapedraw", {shapes.get()}), first);
}

}  // namespace
