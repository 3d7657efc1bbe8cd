# How a command becomes a module in every flavour.
#
#   toolbox_module(<command>
#       SOURCES <files...>          entry and private routines, relative to the caller
#       [SPECIAL]                   compile the special-function library in
#       [UNINIT]                    compile the uncleared array creators in
#       [VARIGEN]                   link the random-variate library
#       [LINUX32]                   also build the 32-bit Linux flavour in <out>/linux
#       [API_SECOND <value>]        second value of the version export (default 0x07300000)
#       [DEFINES <defs...>]         compile definitions for every flavour
#       [LIBS <libs...>]            further libraries for every flavour
#       [STANDIN_LIBS <libs...>]    further libraries of the stand-in flavours
#       [OCTAVE_LIBS <libs...>]     further libraries of the Octave flavour
#       [TARGET_SUFFIX <suffix>])   when one command folder builds several modules
#
# Targets: <command>_standin (<out>/standin/<command>.mexa64), <command>_octave
# (<out>/octave/<command>.mex) and, with LINUX32, <command>_linux
# (<out>/linux/<command>.mexa64). octave/help/<command>.m, with its tests, is
# written beside the Octave module whenever it changes, so that `help <command>`
# and `test <command>` answer.

set(TOOLBOX_STANDIN_DIR "${TOOLBOX_OUT_DIR}/standin")
set(TOOLBOX_OCTAVE_DIR  "${TOOLBOX_OUT_DIR}/octave")
set(TOOLBOX_LINUX_DIR   "${TOOLBOX_OUT_DIR}/linux")
set(TOOLBOX_HOST_DIR    "${TOOLBOX_OUT_DIR}/host")
file(MAKE_DIRECTORY "${TOOLBOX_STANDIN_DIR}" "${TOOLBOX_HOST_DIR}")

if(TOOLBOX_OCTAVE)
  find_program(MKOCTFILE mkoctfile)
  find_program(OCTAVE_EXECUTABLE octave-cli NAMES octave-cli octave)
  if(NOT MKOCTFILE OR NOT OCTAVE_EXECUTABLE)
    message(WARNING "Octave (octave, liboctave-dev) not found: the Octave flavour is not built")
    set(TOOLBOX_OCTAVE OFF)
  else()
    execute_process(COMMAND ${MKOCTFILE} -p OCTINCLUDEDIR OUTPUT_VARIABLE _oct_inc OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${MKOCTFILE} -p OCTLIBDIR OUTPUT_VARIABLE _oct_lib OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(OCTAVE_INCLUDE_DIRS "${_oct_inc}/.." "${_oct_inc}")
    set(OCTAVE_LIBRARY_DIR "${_oct_lib}")
    file(MAKE_DIRECTORY "${TOOLBOX_OCTAVE_DIR}")
    include("${CMAKE_CURRENT_LIST_DIR}/octave_mex.cmake")
  endif()
endif()

set(TOOLBOX_MAP_DIR "${CMAKE_SOURCE_DIR}/cmake")

# The special-function library's sources (special/), compiled into each module
# that asks for it and into the suites that test it directly; a new file of the
# library joins this list. They come in the order in which the library's code
# stood when it was one file: where the element loops and the scalar routines
# they call lie in a module moves the loops' timings measurably
# (bench/compare_builds.sh against an older tree shows it).
set(TOOLBOX_SPECIAL_SOURCES)
foreach(_special pochhammer log_gamma polygamma membership lanes log_lanes)
  list(APPEND TOOLBOX_SPECIAL_SOURCES "${CMAKE_SOURCE_DIR}/special/${_special}.cpp")
endforeach()

# Adds every folder below the current one that has a CMakeLists.txt, so that a
# new command, suite or benchmark needs no line anywhere else.
macro(toolbox_add_subfolders)
  file(GLOB _toolbox_subfolders LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  foreach(_toolbox_dir ${_toolbox_subfolders})
    if(IS_DIRECTORY "${_toolbox_dir}" AND EXISTS "${_toolbox_dir}/CMakeLists.txt")
      add_subdirectory("${_toolbox_dir}")
    endif()
  endforeach()
endmacro()

function(_toolbox_common target)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Inside a toolbox_module of any flavour: its arguments as M_*, and in `out`
# the sources of the module, the command's own and the libraries it compiles in.
macro(_toolbox_module_arguments out)
  cmake_parse_arguments(M "SPECIAL;UNINIT;VARIGEN;LINUX32" "API_SECOND;TARGET_SUFFIX"
                        "SOURCES;DEFINES;LIBS;STANDIN_LIBS;OCTAVE_LIBS" ${ARGN})
  if(NOT DEFINED M_API_SECOND)
    set(M_API_SECOND 0x07300000)
  endif()
  set(${out} ${M_SOURCES})
  if(M_SPECIAL)
    list(APPEND ${out} ${TOOLBOX_SPECIAL_SOURCES})
  endif()
  if(M_UNINIT)
    list(APPEND ${out} "${CMAKE_SOURCE_DIR}/gateway/uninit.cpp")
  endif()
endmacro()

# Puts the host-level file source (a help text, xtilecopy.m, the demo, the
# script-based test) beside the Octave modules, followed by its tests from
# tests/octave (package/with_tests.sh), so that `test <name>` finds them there;
# again whenever the file or a test changes, not only when a module relinks.
# Building the target brings the file up to date.
file(GLOB TOOLBOX_OCTAVE_TEST_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/octave/*.m")
function(toolbox_octave_file target source)
  get_filename_component(name "${source}" NAME)
  set(copy "${TOOLBOX_OCTAVE_DIR}/${name}")
  add_custom_command(OUTPUT "${copy}" COMMAND sh "${CMAKE_SOURCE_DIR}/package/with_tests.sh" "${source}" "${copy}"
                     DEPENDS "${source}" "${CMAKE_SOURCE_DIR}/package/with_tests.sh" ${TOOLBOX_OCTAVE_TEST_FILES}
                     COMMENT "Writing ${name} and its tests beside the Octave modules")
  string(MAKE_C_IDENTIFIER "${target}_${name}" copy_target)
  add_custom_target(${copy_target} DEPENDS "${copy}")
  add_dependencies(${target} ${copy_target})
endfunction()

function(toolbox_module command)
  _toolbox_module_arguments(sources ${ARGN})
  set(base "${command}${M_TARGET_SUFFIX}")

  # Stand-in host, 64-bit sizes: the counterpart of the platform builds.
  set(t ${base}_standin)
  add_library(${t} MODULE ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp")
  _toolbox_common(${t})
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  target_link_libraries(${t} PRIVATE mx mex ${M_LIBS} ${M_STANDIN_LIBS})
  if(M_VARIGEN)
    target_link_libraries(${t} PRIVATE varigen)
  endif()
  target_link_options(${t} PRIVATE "-Wl,--version-script=${TOOLBOX_MAP_DIR}/module.map" -Wl,--no-undefined)
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mexa64"
                        LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_STANDIN_DIR}"
                        BUILD_RPATH "$ORIGIN;$ORIGIN/../host" LINK_DEPENDS "${TOOLBOX_MAP_DIR}/module.map")
  set_property(GLOBAL APPEND PROPERTY TOOLBOX_STANDIN_MODULES ${t})

  # Stand-in host, 32-bit dimensions: the Linux build.
  if(M_LINUX32)
    set(t ${base}_linux)
    add_library(${t} MODULE ${sources})
    _toolbox_common(${t})
    target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN32 ${M_DEFINES})
    target_link_libraries(${t} PRIVATE mx mex ${M_LIBS} ${M_STANDIN_LIBS})
    target_link_options(${t} PRIVATE -Wl,--no-as-needed $<TARGET_FILE:mat> -Wl,--as-needed
                        "-Wl,--version-script=${TOOLBOX_MAP_DIR}/module_mex.map" -Wl,--no-undefined)
    add_dependencies(${t} mat)
    set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mexa64"
                          LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_LINUX_DIR}"
                          BUILD_RPATH "$ORIGIN/../host" LINK_DEPENDS "${TOOLBOX_MAP_DIR}/module_mex.map")
    set_property(GLOBAL APPEND PROPERTY TOOLBOX_STANDIN_MODULES ${t})
  endif()

  # GNU Octave.
  if(TOOLBOX_OCTAVE)
    set(t ${base}_octave)
    add_library(${t} MODULE ${sources})
    _toolbox_common(${t})
    toolbox_octave_mex(${t})
    target_compile_definitions(${t} PRIVATE ${M_DEFINES})
    target_link_libraries(${t} PRIVATE ${M_LIBS} ${M_OCTAVE_LIBS})
    if(M_VARIGEN)
      target_link_libraries(${t} PRIVATE varigen)
      add_dependencies(${t} varigen_octave_copy)
    endif()
    target_link_options(${t} PRIVATE "-Wl,--version-script=${TOOLBOX_OCTAVE_MAP}" -Wl,-Bsymbolic)
    set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mex"
                          LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_OCTAVE_DIR}"
                          BUILD_RPATH "$ORIGIN" SKIP_BUILD_RPATH OFF BUILD_WITH_INSTALL_RPATH ON
                          INSTALL_RPATH "$ORIGIN" LINK_DEPENDS "${TOOLBOX_OCTAVE_MAP}")
    set(help "${CMAKE_SOURCE_DIR}/octave/help/${command}.m")
    if(EXISTS "${help}")
      toolbox_octave_file(${t} "${help}")
    endif()
    set_property(GLOBAL APPEND PROPERTY TOOLBOX_OCTAVE_MODULES ${t})
  endif()
endfunction()

# A GoogleTest executable registered with CTest.
#
#   toolbox_unit_test(<name> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>])
#
# Tests see TOOLBOX_STANDIN_DIR, TOOLBOX_LINUX_DIR, TOOLBOX_OCTAVE_DIR and
# TOOLBOX_SOURCE_DIR as string macros, and include paths from the source root.
# The harness (host/harness.h) comes with the target `harness`.
function(toolbox_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    TOOLBOX_STANDIN_DIR="${TOOLBOX_STANDIN_DIR}" TOOLBOX_LINUX_DIR="${TOOLBOX_LINUX_DIR}"
    TOOLBOX_OCTAVE_DIR="${TOOLBOX_OCTAVE_DIR}" TOOLBOX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;${T_LABELS}" TIMEOUT 900)
  # Unit tests load every module they reach, so they are built after all of them.
  get_property(mods GLOBAL PROPERTY TOOLBOX_STANDIN_MODULES)
  if(mods)
    add_dependencies(${name} ${mods})
  endif()
endfunction()

# A unit suite again under a runner (an emulator such as qemu-x86_64 -cpu
# Nehalem), so that the paths the build machine's processor never takes run
# too; where the runner is missing it is reported as skipped.
#
#   toolbox_unit_test_under(TEST NAME RUNNER [ARGUMENTS...] [FILTER gtest filter])
#
# adds the suite NAME_TEST, which runs the test target TEST (the tests that
# FILTER selects, where one is given: emulation is slow).
function(toolbox_unit_test_under test name)
  cmake_parse_arguments(U "" "FILTER" "" ${ARGN})
  set(filter "")
  if(U_FILTER)
    set(filter "--gtest_filter=${U_FILTER}")
  endif()
  add_test(NAME ${name}_${test}
           COMMAND sh "${CMAKE_SOURCE_DIR}/tests/varigen/run_under.sh" ${U_UNPARSED_ARGUMENTS} $<TARGET_FILE:${test}>
                   ${filter})
  set_tests_properties(${name}_${test} PROPERTIES LABELS "unit;elsewhere" SKIP_RETURN_CODE 77 TIMEOUT 900)
endfunction()

# The runners of the suites of x86-64 without AVX or FMA (Nehalem), where the
# vector units take their SSE2 forms and glibc its SSE2 routines, and of
# x86-64 with AVX but neither AVX2 nor FMA (Sandy Bridge), where the special
# functions take their AVX forms: on the build machine alone, outside the
# sanitizers.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64" AND NOT TOOLBOX_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  set(TOOLBOX_NEHALEM qemu-x86_64 -cpu Nehalem)
  set(TOOLBOX_SANDYBRIDGE qemu-x86_64 -cpu SandyBridge)
endif()

# The known answers of the samplers on other processors and systems: the same
# seed must draw the same bits everywhere. Each suite runs the known-answer
# tests of the library and of the sampling commands, as built here, under a
# runner.
#
#   toolbox_known_answers_under(NAME RUNNER [ARGUMENTS...] [TESTS target...])
#
# adds a suite known_answers_NAME_<test> for each test target that exists
# (by default varigen_test and sampling_test).
# tests/varigen adds x86-64 without AVX or FMA; the aarch64 build
# (qemu-aarch64) and the Windows build (wine) add theirs with their own test
# binaries through TESTS.
function(toolbox_known_answers_under name)
  cmake_parse_arguments(K "" "" "TESTS" ${ARGN})
  if(NOT K_TESTS)
    set(K_TESTS varigen_test sampling_test)
  endif()
  foreach(t IN LISTS K_TESTS)
    if(TARGET ${t})
      toolbox_unit_test_under(${t} known_answers_${name} ${K_UNPARSED_ARGUMENTS} FILTER KnownAnswers*)
    endif()
  endforeach()
endfunction()

# The platform flavours (macOS cross-build, MATLAB) build their modules alone.
if(TOOLBOX_MACI64 OR TOOLBOX_MACA64 OR TOOLBOX_MATLAB)
  include("${CMAKE_CURRENT_LIST_DIR}/flavours.cmake")
endif()
if(TOOLBOX_WIN64)
  include("${CMAKE_CURRENT_LIST_DIR}/win64.cmake")
endif()
