# What the platform flavours (maci64.cmake, matlab.cmake) share: each replaces
# toolbox_module with one that builds that flavour alone.

# CMake gives Apple targets rpaths only when it reads a macOS of 10.5 or later
# from the build machine's sw_vers, which a cross-build does not have.
if(APPLE AND NOT CMAKE_SHARED_LIBRARY_RUNTIME_C_FLAG)
  set(CMAKE_SHARED_LIBRARY_RUNTIME_C_FLAG "-Wl,-rpath,")
  set(CMAKE_SHARED_LIBRARY_RUNTIME_CXX_FLAG "-Wl,-rpath,")
endif()

# The random-variate library from its own sources, for a flavour: a shared
# library in out_dir (output name varigen) exporting its six entry points.
function(_toolbox_varigen target out_dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/varigen/*.cpp")
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${target} PRIVATE VARIGEN_BUILDING)
  target_compile_options(${target} PRIVATE -O3 -fno-math-errno)  # sqrt the processor's, as in varigen/
  if(APPLE)
    target_link_options(${target} PRIVATE "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/platform/varigen.exports")
    set_target_properties(${target} PROPERTIES INSTALL_NAME_DIR "@rpath" BUILD_WITH_INSTALL_NAME_DIR ON
                          LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/varigen.exports")
  else()
    target_link_options(${target} PRIVATE "-Wl,--version-script=${CMAKE_SOURCE_DIR}/varigen/varigen.map"
                        -Wl,--no-undefined -Wl,-z,nodelete)  # never unloaded (varigen/pin.h)
    target_link_libraries(${target} PRIVATE m)
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME varigen CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY "${out_dir}")
  if(TOOLBOX_RANDOM123_DIR)
    target_include_directories(${target} SYSTEM PRIVATE "${TOOLBOX_RANDOM123_DIR}")
  endif()
endfunction()

if(APPLE AND CMAKE_CROSSCOMPILING)
  # Random123 is headers alone, written for macOS too; the system root holds
  # no other headers of the build machine, so its folder is reached through a
  # folder of its own.
  find_path(_toolbox_random123 Random123/philox.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(TOOLBOX_RANDOM123_DIR "${CMAKE_BINARY_DIR}/random123")
  file(MAKE_DIRECTORY "${TOOLBOX_RANDOM123_DIR}")
  file(CREATE_LINK "${_toolbox_random123}/Random123" "${TOOLBOX_RANDOM123_DIR}/Random123" SYMBOLIC)
endif()

if(TOOLBOX_MATLAB)
  include("${CMAKE_CURRENT_LIST_DIR}/matlab.cmake")
elseif(TOOLBOX_MACI64 OR TOOLBOX_MACA64)
  include("${CMAKE_CURRENT_LIST_DIR}/maci64.cmake")
endif()
