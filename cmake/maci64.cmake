# The macOS x86-64 flavour (preset maci64, toolchain platform/maci64.toolchain.cmake):
# every module as a Mach-O bundle, build/maci64/<command>.mexmaci64, and
# libvarigen.dylib beside them. The modules link the project's text stubs of
# the host's libraries (platform/stubs) and export their entry and version
# query alone.
set(TOOLBOX_MACI64_DIR "${TOOLBOX_OUT_DIR}/maci64")
set(TOOLBOX_STUB_DIR "${CMAKE_SOURCE_DIR}/platform/stubs")
file(MAKE_DIRECTORY "${TOOLBOX_MACI64_DIR}")

# The solves link the host's BLAS, here its stub (commands/trisolve looks the
# library up under this name).
set(OPENBLAS64 "${TOOLBOX_STUB_DIR}/libmwblas.tbd" CACHE FILEPATH "The host's BLAS" FORCE)

# The processor model that __builtin_cpu_supports reads, which compiler-rt
# supplies on a Mac; an archive, so that only the images that ask take it.
add_library(toolbox_cpu_model_maci64 STATIC "${CMAKE_SOURCE_DIR}/platform/cpu_model.c")
set_target_properties(toolbox_cpu_model_maci64 PROPERTIES C_VISIBILITY_PRESET hidden)

# Random123 is headers alone, written for macOS too; the system root holds no
# other headers of the build machine, so its folder is reached through a
# folder of its own.
find_path(TOOLBOX_RANDOM123_DIR Random123/philox.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/random123")
file(CREATE_LINK "${TOOLBOX_RANDOM123_DIR}/Random123" "${CMAKE_BINARY_DIR}/random123/Random123" SYMBOLIC)

# The random-variate library, from its own sources, as a dylib that the
# sampling modules find beside themselves.
file(GLOB _varigen_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/varigen/*.cpp")
add_library(varigen_maci64 SHARED ${_varigen_sources})
target_link_libraries(varigen_maci64 PRIVATE toolbox_cpu_model_maci64)
target_include_directories(varigen_maci64 PRIVATE "${CMAKE_SOURCE_DIR}")
target_include_directories(varigen_maci64 SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/random123")
target_compile_definitions(varigen_maci64 PRIVATE VARIGEN_BUILDING)
target_compile_options(varigen_maci64 PRIVATE -O3)
target_link_options(varigen_maci64 PRIVATE
  "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/platform/varigen.exports")
set_target_properties(varigen_maci64 PROPERTIES
  OUTPUT_NAME varigen CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_MACI64_DIR}"
  INSTALL_NAME_DIR "@rpath" BUILD_WITH_INSTALL_NAME_DIR ON
  LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/varigen.exports")

# The special-function library's four-lane loops hand vectors of four doubles
# between functions with and without AVX enabled, which clang refuses ("AVX
# vector return ... changes the ABI"), whatever the target. Until the library
# builds with clang, the modules that compile it in are left out of this
# flavour and named in build/maci64/unbuilt.txt, which the checks read.
# The check runs again whenever the library changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/special/special.cpp")
unset(TOOLBOX_MACI64_SPECIAL_BUILDS CACHE)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
try_compile(TOOLBOX_MACI64_SPECIAL_BUILDS "${CMAKE_BINARY_DIR}/special_check"
            SOURCES "${CMAKE_SOURCE_DIR}/special/special.cpp"
            COMPILE_DEFINITIONS -DTOOLBOX_HOST_STANDIN
            CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${CMAKE_SOURCE_DIR}"
            CXX_STANDARD 17 OUTPUT_VARIABLE _special_check_output)
file(WRITE "${TOOLBOX_MACI64_DIR}/unbuilt.txt" "")
if(NOT TOOLBOX_MACI64_SPECIAL_BUILDS)
  string(REGEX MATCH "error: [^\n]*" _special_check_error "${_special_check_output}")
  message(WARNING "special/special.cpp does not build with clang (${_special_check_error}): "
                  "the modules that compile it in are not built for macOS")
endif()

function(toolbox_module command)
  cmake_parse_arguments(M "SPECIAL;UNINIT;VARIGEN;LINUX32" "API_SECOND;TARGET_SUFFIX"
                        "SOURCES;DEFINES;LIBS;STANDIN_LIBS;OCTAVE_LIBS" ${ARGN})
  if(NOT DEFINED M_API_SECOND)
    set(M_API_SECOND 0x07300000)
  endif()
  if(M_SPECIAL AND NOT TOOLBOX_MACI64_SPECIAL_BUILDS)
    file(APPEND "${TOOLBOX_MACI64_DIR}/unbuilt.txt" "${command}\tspecial/special.cpp does not build with clang\n")
    file(REMOVE "${TOOLBOX_MACI64_DIR}/${command}.mexmaci64")  # an earlier build's
    return()
  endif()
  _toolbox_flavour_sources(sources)
  set(t ${command}${M_TARGET_SUFFIX}_maci64)
  add_library(${t} MODULE ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp")
  _toolbox_common(${t})
  # The host interface of the 64-bit forms, which the stand-in flavour shares.
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  target_link_libraries(${t} PRIVATE "${TOOLBOX_STUB_DIR}/libmx.tbd" "${TOOLBOX_STUB_DIR}/libmex.tbd"
                        ${M_LIBS} ${M_STANDIN_LIBS} toolbox_cpu_model_maci64)
  if(M_VARIGEN)
    target_link_libraries(${t} PRIVATE "${TOOLBOX_STUB_DIR}/libvarigen.tbd")
    target_link_options(${t} PRIVATE "-Wl,-rpath,@loader_path")
    add_dependencies(${t} varigen_maci64)
  endif()
  # A library that gives the module nothing is not named among its loads.
  target_link_options(${t} PRIVATE "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/platform/module.exports"
                      -Wl,-dead_strip_dylibs)
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mexmaci64"
                        LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_MACI64_DIR}"
                        LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/module.exports")
endfunction()

# No unit tests here: the Mach-O files are checked from the default build.
function(toolbox_unit_test)
endfunction()
