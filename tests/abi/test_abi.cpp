// The binary interface of every built module, read from its dynamic symbol
// table as a host's loader sees it: what it exports, what it imports, what it
// links, and what its version export writes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/harness.h"

namespace {

struct Symbols {
  std::set<std::string> exported;  // name, with @@version when it has one
  std::set<std::string> imported;  // name without version
  std::set<std::string> needed;
};

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

Symbols read_symbols(const std::string& file) {
  Symbols s;
  std::istringstream lines(run("readelf --dyn-syms --wide '" + file + "'"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    if (!(f >> num >> value >> size >> type >> bind >> vis >> ndx >> name)) continue;
    if (num.back() != ':' || (bind != "GLOBAL" && bind != "WEAK")) continue;
    if (ndx == "UND") {
      s.imported.insert(name.substr(0, name.find('@')));
    } else if (ndx != "ABS") {
      // readelf shows the default version as name@@VERSION.
      s.exported.insert(name);
    }
  }
  std::istringstream dyn(run("readelf --dynamic --wide '" + file + "'"));
  while (std::getline(dyn, line)) {
    auto at = line.find("Shared library: [");
    if (at != std::string::npos) {
      auto start = at + 17;
      s.needed.insert(line.substr(start, line.find(']', start) - start));
    }
  }
  return s;
}

std::vector<std::string> modules_in(const std::string& dir, const std::string& suffix) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        files.push_back(dir + "/" + n);
    }
    closedir(d);
  }
  return files;
}

// Operations whose plain names stand for a size-carrying form: a 64-bit
// module must import the _730 form, never the plain one.
const char* const kSized[] = {
    "mxGetNumberOfDimensions", "mxGetDimensions", "mxGetIr", "mxGetJc", "mxGetNzmax",
    "mxCreateDoubleMatrix", "mxCreateNumericMatrix", "mxCreateNumericArray", "mxCreateSparse",
    "mxCreateSparseLogicalMatrix", "mxCreateLogicalArray", "mxCreateCharArray", "mxCreateCellArray",
    "mxCreateStructArray", "mxGetCell", "mxSetCell", "mxGetField", "mxSetField", "mxSetDimensions",
    "mxSetM", "mxSetN"};

// A folder of the build, or the one that the environment variable names in
// its place (the files of a release, read by the same tests).
std::string folder(const char* variable, const char* built) {
  const char* named = std::getenv(variable);
  return named && *named ? named : built;
}

std::string command_of(const std::string& file) {
  auto slash = file.rfind('/');
  return file.substr(slash + 1, file.find('.', slash) - slash - 1);
}

}  // namespace

TEST(Abi, SixtyFourBitModulesExportTheEntryAndTheVersionQueryAlone) {
  std::vector<std::string> files = modules_in(folder("TOOLBOX_ABI_MEX64_DIR", TOOLBOX_STANDIN_DIR), ".mexa64");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Symbols s = read_symbols(file);
    EXPECT_EQ(s.exported, (std::set<std::string>{"mexFunction", "mexfilerequiredapiversion"}));
    for (const char* plain : kSized) EXPECT_EQ(s.imported.count(plain), 0u) << plain;
    EXPECT_EQ(s.imported.count("mxGetDimensions_700"), 0u);
    EXPECT_EQ(s.needed.count("libmx.so"), 1u);
    EXPECT_EQ(s.needed.count("libmex.so"), 1u);

    // The version export writes exactly its two values, the same each time.
    standin::Module m(file);
    using Query = void (*)(unsigned*, unsigned*);
    auto query = reinterpret_cast<Query>(m.symbol("mexfilerequiredapiversion"));
    ASSERT_NE(query, nullptr);
    const unsigned expected_second = command_of(file) == "pairstore" ? 0u : 0x07300000u;
    for (int round = 0; round < 2; ++round) {
      unsigned words[5] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
      query(&words[1], &words[3]);
      EXPECT_EQ(words[1], 131450u);
      EXPECT_EQ(words[3], expected_second);
      EXPECT_EQ(words[0], 0xDEADBEEF);
      EXPECT_EQ(words[2], 0xDEADBEEF);
      EXPECT_EQ(words[4], 0xDEADBEEF);
    }
  }
}

TEST(Abi, TheLinuxBuildExportsTheEntryAloneUnderVersionMex) {
  std::vector<std::string> files = modules_in(folder("TOOLBOX_ABI_LINUX_DIR", TOOLBOX_LINUX_DIR), ".mexa64");
  if (files.empty()) GTEST_SKIP() << "no Linux build yet";
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Symbols s = read_symbols(file);
    EXPECT_EQ(s.exported, (std::set<std::string>{"mexFunction@@MEX"}));
    EXPECT_EQ(s.imported.count("mxGetDimensions_700"), 1u);
    for (const std::string& name : s.imported) EXPECT_EQ(name.find("_730"), std::string::npos) << name;
    for (const char* lib : {"libmx.so", "libmex.so", "libmat.so"}) EXPECT_EQ(s.needed.count(lib), 1u) << lib;
    standin::Module m(file);
    EXPECT_EQ(m.symbol("mexfilerequiredapiversion"), nullptr);
  }
}

// The Octave modules export the entry, and the soversion datum where the
// Octave they are built against asks for one; they load Octave's own library
// of the C interface where it has one (cmake/octave_mex.cmake).
TEST(Abi, OctaveModulesExportTheEntryAndWhatTheirOctaveAsksFor) {
  std::vector<std::string> files = modules_in(TOOLBOX_OCTAVE_DIR, ".mex");
  if (files.empty()) GTEST_SKIP() << "no Octave build";
  std::set<std::string> expected{"mexFunction"};
  if (TOOLBOX_OCTAVE_MEX_SOVERSION_WANTED) expected.insert("__octave_mex_soversion__");
  const std::string mex_library = TOOLBOX_OCTAVE_MEX_LIBRARY;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Symbols s = read_symbols(file);
    EXPECT_EQ(s.exported, expected);
    bool loads_it = false;
    for (const std::string& lib : s.needed) loads_it |= lib.rfind("lib" + mex_library + ".so", 0) == 0;
    EXPECT_EQ(loads_it, !mex_library.empty());
  }
}

namespace {

// The names among these that the platform's maths library itself defines
// (looked up through libm, and found in libm's own file, not in the C library
// it depends on).
std::set<std::string> maths_functions_among(const std::set<std::string>& names) {
  std::set<std::string> maths;
  void* libm = dlopen("libm.so.6", RTLD_NOW);
  if (!libm) return maths;
  for (const std::string& name : names) {
    void* f = dlsym(libm, name.c_str());
    Dl_info info;
    if (f && dladdr(f, &info) && info.dli_fname && std::strstr(info.dli_fname, "/libm.so")) maths.insert(name);
  }
  dlclose(libm);
  return maths;
}

// The undefined names of an object file, without versions.
std::set<std::string> undefined_in(const std::string& object) {
  std::set<std::string> names;
  std::istringstream lines(run("nm -u --format=posix '" + object + "'"));
  std::string name;
  while (lines >> name) {
    names.insert(name.substr(0, name.find('@')));
    std::getline(lines, name);
  }
  return names;
}

}  // namespace

// The draws depend on the seed and the arguments alone: libvarigen computes
// every logarithm and exponential itself and calls nothing of the platform's
// maths library, in any of its objects.
TEST(Abi, LibvarigenImportsNoMathsFunction) {
  for (const std::string& object : modules_in(VARIGEN_OBJECT_DIR, ".o"))
    for (const std::string& name : maths_functions_among(undefined_in(object)))
      ADD_FAILURE() << object << " imports " << name << " of the maths library";
  for (const std::string& name : maths_functions_among(read_symbols(TOOLBOX_STANDIN_DIR "/libvarigen.so").imported))
    ADD_FAILURE() << "libvarigen imports " << name << " of the maths library";
}
