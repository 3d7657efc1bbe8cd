# Cross-building the Windows x64 modules on Linux with Debian's mingw-w64 (the
# posix threading flavour of its GCC). Preset win64 uses it: the modules, the
# stand-in host built for Windows and the unit suites, which CTest runs under
# Wine (platform/win64/wine_run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

find_program(TOOLBOX_WIN64_GCC NAMES x86_64-w64-mingw32-gcc-posix)
find_program(TOOLBOX_WIN64_GXX NAMES x86_64-w64-mingw32-g++-posix)
find_program(TOOLBOX_WIN64_DLLTOOL NAMES x86_64-w64-mingw32-dlltool)
if(NOT TOOLBOX_WIN64_GCC OR NOT TOOLBOX_WIN64_GXX OR NOT TOOLBOX_WIN64_DLLTOOL)
  message(FATAL_ERROR "The Windows cross-build needs mingw-w64 (Debian: mingw-w64; `make deps`)")
endif()
set(CMAKE_C_COMPILER "${TOOLBOX_WIN64_GCC}")
set(CMAKE_CXX_COMPILER "${TOOLBOX_WIN64_GXX}")
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Every image carries its own C++ runtime and threads library: nothing but
# the host's DLLs and the system's is needed where it runs.
# A DLL that exports all its names (the stand-in host's) exports none of the
# runtime's.
# No image is stamped with the time of its link, so that a build gives the
# same bytes each time.
set(_toolbox_static "-static-libgcc -static-libstdc++ -static -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_toolbox_static} -Wl,--exclude-libs,ALL")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_toolbox_static} -Wl,--exclude-libs,ALL")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_toolbox_static}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
