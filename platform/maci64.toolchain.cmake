# Cross-building the macOS x86-64 modules on Linux with the LLVM toolchain that
# cmake/llvm.cmake finds (clang, libc++ and lld's Mach-O linker). The system
# root is platform/darwin: a handful of C headers of the macOS runtime
# (declarations only, each says why it is there) and text stubs of libSystem
# and libc++. The C++ headers are libc++'s, the C++ library of macOS. Presets
# maci64 (the modules alone) and matlab-maci64 (through FindMatlab) use it.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_OSX_ARCHITECTURES x86_64)
set(CMAKE_OSX_DEPLOYMENT_TARGET 10.9)
set(CMAKE_OSX_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/darwin")

include("${CMAKE_CURRENT_LIST_DIR}/../cmake/llvm.cmake")
if(NOT TOOLBOX_LLVM_FOUND)
  message(FATAL_ERROR "The macOS cross-build needs clang, ld64.lld and libc++'s headers: ${TOOLBOX_LLVM_WHY}")
endif()
set(CMAKE_C_COMPILER "${TOOLBOX_LLVM_BIN}/clang")
set(CMAKE_CXX_COMPILER "${TOOLBOX_LLVM_BIN}/clang++")
set(CMAKE_C_COMPILER_TARGET x86_64-apple-macos10.9)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-macos10.9)
set(CMAKE_INSTALL_NAME_TOOL "${TOOLBOX_LLVM_BIN}/llvm-install-name-tool")
set(CMAKE_AR "${TOOLBOX_LLVM_BIN}/llvm-ar")
set(CMAKE_RANLIB "${TOOLBOX_LLVM_BIN}/llvm-ranlib")

# libc++'s headers over the system root's C headers; its settings are taken
# without threads (usr/include/libc++/__config_site says why).
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ -isystem ${CMAKE_OSX_SYSROOT}/usr/include/libc++")
# ld64.lld takes the platform and its versions in the form of ld64 520 and
# later.
set(_toolbox_ld "--ld-path=${TOOLBOX_LLVM_BIN}/ld64.lld -mlinker-version=609")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_toolbox_ld}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_toolbox_ld}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_toolbox_ld}")

# Libraries and headers: the system root first, then the paths a search
# names (a MATLAB installation's folders).
set(CMAKE_FIND_ROOT_PATH "${CMAKE_OSX_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
