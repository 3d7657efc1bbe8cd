# Cross-building the macOS arm64 modules (Apple silicon, macOS 11 and later):
# the macOS x86-64 toolchain, whose way of finding clang, ld64.lld and
# libc++'s headers this one shares, with the processor and the system version
# of arm64. ld64.lld signs arm64 images ad hoc, as arm64 macOS requires.
# Preset maca64.
include("${CMAKE_CURRENT_LIST_DIR}/maci64.toolchain.cmake")

set(CMAKE_SYSTEM_PROCESSOR arm64)
set(CMAKE_OSX_ARCHITECTURES arm64)
set(CMAKE_OSX_DEPLOYMENT_TARGET 11.0)
set(CMAKE_C_COMPILER_TARGET arm64-apple-macos11.0)
set(CMAKE_CXX_COMPILER_TARGET arm64-apple-macos11.0)
