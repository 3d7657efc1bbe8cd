// The modules of the MATLAB build path (the matlab preset, configured against
// a stand-in MATLAB root), loaded and called in the stand-in host beside the
// stand-in build of the same command: each call must give the same result,
// bit for bit, and each version query its two values. The folder of the
// MATLAB build comes in TOOLBOX_MATLAB_MODULES; with
// TOOLBOX_MATLAB_PAIRSTORE_LINUX set, its pairstore is the Linux build (as in
// the release archive), which answers the calls alike but has no version query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/harness.h"

namespace {

std::string matlab_module(const std::string& command) {
  const char* dir = std::getenv("TOOLBOX_MATLAB_MODULES");
  return std::string(dir ? dir : "") + "/" + command + ".mexa64";
}

// One call of a command. Arguments are made afresh for each build, since some
// commands write into them; `seed` first resets the shared generator through
// that build's drawstate, so that both builds draw from the same state.
struct Case {
  std::string command;
  std::function<std::vector<standin::Array>()> arguments;
  bool seed = false;
};

// The outputs of one call, followed by its arguments as they are afterwards.
std::vector<standin::Array> run(const Case& c, const std::string& module_path,
                                const std::string& drawstate_path) {
  if (c.seed) {
    standin::Module drawstate(drawstate_path);
    standin::Array zero = standin::scalar(0);
    EXPECT_TRUE(drawstate.call(0, {zero.get()}).ok());
  }
  standin::Module module(module_path);
  std::vector<standin::Array> args = c.arguments();
  std::vector<const mxArray*> raw;
  for (const standin::Array& a : args) raw.push_back(a.get());
  standin::CallResult r = module.call(1, raw);
  EXPECT_TRUE(r.ok()) << c.command << ": " << r.error;
  std::vector<standin::Array> seen = std::move(r.out);
  for (standin::Array& a : args) seen.push_back(std::move(a));
  return seen;
}

std::vector<standin::Array> list(std::initializer_list<mxArray*> arrays) {
  std::vector<standin::Array> v;
  for (mxArray* a : arrays) v.emplace_back(a);
  return v;
}

}  // namespace

TEST(MatlabBuild, EveryModuleAnswersAsTheStandInBuildDoes) {
  using namespace standin;
  const std::vector<Case> cases = {
      {"aliascheck", [] { Array x = row({1, 2}); mxArray* p = x.release(); return list({p, p}); }},
      {"logfact", [] { return list({row({0.5, 1, 2.5, 10, -1.5}).release()}); }},
      {"trigamma", [] { return list({row({0.25, 1, 7.5, -2.5}).release()}); }},
      {"tetragamma", [] { return list({row({0.25, 1, 7.5, -2.5}).release()}); }},
      {"successdraw", [] { return list({matrix({2, 2}, {0.1, 0.5, 0.9, 1}).release(), scalar_of<std::int8_t>(10).release()}); }, true},
      {"urncounts", [] { return list({matrix({3, 2}, {0.2, 0.3, 0.5, 1, 0, 0}).release(), scalar(100).release()}); }, true},
      {"shapedraw", [] { return list({row({0.5, 2.5, 30}).release()}); }, true},
      {"drawstate", [] { return list({row({7, 0, 0}).release()}); }},
      {"tilecopy", [] { return list({matrix({2, 2}, {1, 2, 3, 4}).release(), scalar(2).release(), scalar(3).release()}); }},
      {"valuetally", [] { return list({row({1, 2, 2, 5}).release()}); }},
      {"refillsparse", [] { return list({sparse_from_dense(2, 2, {1, 0, 0, 2}).release(), row({5, 6}).release()}); }},
      {"pairstore", [] {
         return list({column({1, 2, 3}).release(), column({4, 5, 6}).release(), zeros({3, 5}).release(),
                      zeros({3, 5}).release(), scalar(0).release(), scalar_of<std::int32_t>(2).release()});
       }},
      {"fwdsubst", [] { return list({matrix({2, 2}, {2, 1, 0, 4}).release(), column({2, 9}).release()}); }},
      {"backsubst", [] { return list({matrix({2, 2}, {2, 0, 1, 4}).release(), column({4, 8}).release()}); }},
      {"opcharge", [] { return list({scalar(5).release()}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<Array> ours = run(c, matlab_module(c.command), matlab_module("drawstate"));
    std::vector<Array> theirs = run(c, module_path(c.command), module_path("drawstate"));
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
      if (!ours[i] || !theirs[i]) {
        EXPECT_EQ(!ours[i], !theirs[i]) << "slot " << i;
        continue;
      }
      EXPECT_TRUE(same_array(ours[i].get(), theirs[i].get())) << "slot or argument " << i;
    }
  }
}

TEST(MatlabBuild, VersionQueriesWriteTheirTwoValues) {
  const char* const commands[] = {"aliascheck", "backsubst", "drawstate", "fwdsubst", "logfact",
                                  "opcharge", "pairstore", "refillsparse", "shapedraw", "successdraw",
                                  "tetragamma", "tilecopy", "trigamma", "urncounts", "valuetally"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    standin::Module m(matlab_module(command));
    if (std::string(command) == "pairstore" && std::getenv("TOOLBOX_MATLAB_PAIRSTORE_LINUX")) {
      // the release's pairstore.mexa64 is the Linux build, which has none
      EXPECT_EQ(m.symbol("mexfilerequiredapiversion"), nullptr);
      continue;
    }
    using Query = void (*)(unsigned*, unsigned*);
    auto query = reinterpret_cast<Query>(m.symbol("mexfilerequiredapiversion"));
    ASSERT_NE(query, nullptr);
    unsigned first = 0, second = 1;
    query(&first, &second);
    EXPECT_EQ(first, 131450u);
    EXPECT_EQ(second, std::string(command) == "pairstore" ? 0u : 0x07300000u);
  }
}
