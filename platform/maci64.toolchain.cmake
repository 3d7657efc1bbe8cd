# Cross-building the macOS x86-64 modules on Linux with Debian's clang and
# lld's Mach-O linker. The system root is platform/darwin: a handful of C
# headers of the macOS runtime (declarations only, each says why it is there)
# and text stubs of libSystem and libc++. The C++ headers are libc++'s, the
# C++ library of macOS. Presets maci64 (the modules alone) and matlab-maci64
# (through FindMatlab) use it.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_OSX_ARCHITECTURES x86_64)
set(CMAKE_OSX_DEPLOYMENT_TARGET 10.9)
set(CMAKE_OSX_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/darwin")

find_program(TOOLBOX_MACI64_CLANG NAMES clang-14 clang)
find_program(TOOLBOX_MACI64_CLANGXX NAMES clang++-14 clang++)
find_program(TOOLBOX_MACI64_LD NAMES ld64.lld-14 ld64.lld)
if(NOT TOOLBOX_MACI64_CLANG OR NOT TOOLBOX_MACI64_CLANGXX OR NOT TOOLBOX_MACI64_LD)
  message(FATAL_ERROR "The macOS cross-build needs clang and ld64.lld (Debian: clang-14 lld-14; `make deps`)")
endif()
if(NOT EXISTS "/usr/lib/llvm-14/include/c++/v1/cmath")
  message(FATAL_ERROR "The macOS cross-build needs libc++'s headers (Debian: libc++-14-dev; `make deps`)")
endif()
set(CMAKE_C_COMPILER "${TOOLBOX_MACI64_CLANG}")
set(CMAKE_CXX_COMPILER "${TOOLBOX_MACI64_CLANGXX}")
set(CMAKE_C_COMPILER_TARGET x86_64-apple-macos10.9)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos10.9)
find_program(CMAKE_INSTALL_NAME_TOOL NAMES llvm-install-name-tool-14 llvm-install-name-tool)
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib)

# libc++ is taken as configured without threads: the modules run on the
# host's calling thread and use none, and the runtime headers here declare no
# pthreads, so any use of threads fails to build rather than binding wrongly.
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ -D_LIBCPP_HAS_NO_THREADS")
# ld64.lld takes the platform and its versions in the form of ld64 520 and
# later.
set(_toolbox_ld "--ld-path=${TOOLBOX_MACI64_LD} -mlinker-version=609")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_toolbox_ld}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_toolbox_ld}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_toolbox_ld}")

# Libraries and headers: the system root first, then the paths a search
# names (a MATLAB installation's folders).
set(CMAKE_FIND_ROOT_PATH "${CMAKE_OSX_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
