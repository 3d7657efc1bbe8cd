# Cross-building the stand-in flavour and the unit suites for Linux aarch64
# with Debian's cross compiler (g++-aarch64-linux-gnu), whose system root is
# /usr/aarch64-linux-gnu. CTest runs every suite under qemu-user (qemu-aarch64),
# so the portable code paths run on a second architecture. Preset aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

find_program(TOOLBOX_AARCH64_GCC aarch64-linux-gnu-gcc)
find_program(TOOLBOX_AARCH64_GXX aarch64-linux-gnu-g++)
find_program(TOOLBOX_AARCH64_QEMU qemu-aarch64)
if(NOT TOOLBOX_AARCH64_GCC OR NOT TOOLBOX_AARCH64_GXX OR NOT TOOLBOX_AARCH64_QEMU)
  message(FATAL_ERROR "The aarch64 build needs the cross compiler and qemu-user "
                      "(Debian: g++-aarch64-linux-gnu libstdc++-12-dev-arm64-cross qemu-user; `make deps`)")
endif()
set(CMAKE_C_COMPILER "${TOOLBOX_AARCH64_GCC}")
set(CMAKE_CXX_COMPILER "${TOOLBOX_AARCH64_GXX}")
set(TOOLBOX_AARCH64_ROOT /usr/aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TOOLBOX_AARCH64_QEMU};-L;${TOOLBOX_AARCH64_ROOT}")

# Libraries from the aarch64 root alone; headers from it first, then the
# build machine's (Random123 and Boost are headers only). The build machine's
# GoogleTest is x86-64, so the suites build it from Debian's sources.
set(CMAKE_FIND_ROOT_PATH "${TOOLBOX_AARCH64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(TOOLBOX_GTEST_SOURCES /usr/src/googletest)
