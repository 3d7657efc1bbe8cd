// Solves one small system with each stand-in module of the solves and prints
// the solutions; dtrsm_width.sh runs it under the debugger.
//   solve_once <folder of the stand-in modules>
#include <cstdio>
#include <string>
#include <vector>

#include "host/harness.h"

using namespace standin;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int status = 0;
  // The systems of dtrsm_width.sh: x = [3 2] for the lower one, [0.5 5] for the upper.
  for (const std::string command : {"fwdsubst", "backsubst"}) {
    Module module(std::string(argv[1]) + "/" + command + ".mexa64");
    Array T = command == "fwdsubst" ? matrix({2, 2}, {2, 1, 0, 1}) : matrix({2, 2}, {2, 0, 1, 1});
    Array b = column({6, 5});
    CallResult r = module.call(1, {T.get(), b.get()});
    if (r.ok()) {
      const std::vector<double> x = real_values<double>(r[0]);
      std::printf("%s: x = %g %g\n", command.c_str(), x[0], x[1]);
    } else {
      std::printf("%s: error: %s\n", command.c_str(), r.error.c_str());
      status = 1;
    }
  }
  return status;
}
