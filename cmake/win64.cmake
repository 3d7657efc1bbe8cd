# The Windows x64 flavour (preset win64, toolchain platform/win64.toolchain.cmake):
# every module as a DLL, build/win64/<command>.mexw64, with libvarigen.dll beside
# them; the stand-in host built for Windows and the unit suites, which CTest
# runs under Wine.
#
# The modules import the host's functions from libmx.dll, libmex.dll and
# libmwblas.dll through import libraries made from the project's own .def files
# (platform/win64), never from the stand-in's DLLs, and export their entry and
# version query alone (platform/win64/module.def).
set(TOOLBOX_WIN64_DIR "${TOOLBOX_OUT_DIR}/win64")
set(TOOLBOX_WIN64_DEFS "${CMAKE_SOURCE_DIR}/platform/win64")
set(TOOLBOX_WIN64_IMPORTS "${CMAKE_BINARY_DIR}/imports")
file(MAKE_DIRECTORY "${TOOLBOX_WIN64_DIR}" "${TOOLBOX_WIN64_IMPORTS}")
# The stand-in host's DLLs and the test programs share one folder, the first
# that Windows searches for a program's DLLs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(TOOLBOX_STANDIN_DIR "${TOOLBOX_WIN64_DIR}")
set(TOOLBOX_HOST_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# An import library from each .def file, made when CMake configures. dlltool
# names the library's symbols after the output's path, which is given from
# its own folder, so that no path of the tree comes into the images.
function(_toolbox_import_library name)
  set(def "${TOOLBOX_WIN64_DEFS}/${name}.def")
  set(lib "${TOOLBOX_WIN64_IMPORTS}/${name}.a")
  execute_process(COMMAND "${TOOLBOX_WIN64_DLLTOOL}" --input-def "${def}" --output-lib "${name}.a"
                  WORKING_DIRECTORY "${TOOLBOX_WIN64_IMPORTS}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dlltool could not make an import library of ${def}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  set(TOOLBOX_IMPORT_${name} "${lib}" PARENT_SCOPE)
endfunction()
foreach(name libmx libmex libmwblas libvarigen msvcrt_maths)
  _toolbox_import_library(${name})
endforeach()

# log, floor, sin, cos and tan of every image come from msvcrt.dll (exp from
# libmingwex; platform/win64/msvcrt_maths.def says why): the import library
# precedes the compiler's own libraries on every link line.
link_libraries("${TOOLBOX_IMPORT_msvcrt_maths}")
# GCC would join a sin and a cos of one angle into a call of sincos, which
# msvcrt.dll lacks and libmingwex supplies.
add_compile_options(-fno-builtin-sin -fno-builtin-cos)

# M_PI and its kin, which strict C++17 leaves out of mingw-w64's <cmath> unless
# asked, as on every Windows compiler.
add_compile_definitions(_USE_MATH_DEFINES)

# The solves link the host's BLAS (commands/trisolve looks it up under this name).
set(OPENBLAS64 "${TOOLBOX_IMPORT_libmwblas}" CACHE FILEPATH "The host's BLAS" FORCE)

# Random123 and Boost are headers alone, which mingw-w64 compiles; each is
# reached through a folder of its own, since the build machine's include
# folder holds headers of its own C library.
set(_toolbox_win64_headers "${CMAKE_BINARY_DIR}/headers")
file(MAKE_DIRECTORY "${_toolbox_win64_headers}")
foreach(dir Random123 boost)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "The Windows build needs /usr/include/${dir} (Debian: librandom123-dev, libboost-math-dev)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${_toolbox_win64_headers}/${dir}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${_toolbox_win64_headers}")
set(Boost_INCLUDE_DIR "${_toolbox_win64_headers}" CACHE PATH "Boost's headers, for the Windows build" FORCE)

# The modules and libvarigen are called on one thread by contract, so their
# first-call values (the processor's features) need no locked guard: the
# guard's runtime routines would link in libstdc++'s exception pool and
# winpthreads, whose set-up then runs at load. With plain guards, nothing but
# the C runtime's own start-up runs when a file is loaded.
set(TOOLBOX_WIN64_ONE_THREAD -fno-threadsafe-statics)

# Each DLL of the release its own preferred address, from its name alone (ld
# would derive one from the output's path, which differs from tree to tree):
# 1 MiB apart, from 0x300000000 on, above the first 4 GiB as for any 64-bit
# DLL. Windows moves a DLL whose address is taken; the name only spreads them.
function(_toolbox_win64_image_base target name)
  string(SHA256 hash "${name}")
  string(SUBSTRING "${hash}" 0 3 slot)
  math(EXPR base "0x300000000 + 0x${slot} * 0x100000" OUTPUT_FORMAT HEXADECIMAL)
  target_link_options(${target} PRIVATE "-Wl,--image-base=${base}")
endfunction()

# libvarigen.dll beside the modules, exporting what its .def lists; its import
# library is the one the build makes with it.
function(_toolbox_win64_varigen)
  if(TARGET varigen)
    set_target_properties(varigen PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TOOLBOX_WIN64_DIR}")
    target_link_options(varigen PRIVATE "${TOOLBOX_WIN64_DEFS}/libvarigen.def")
    target_compile_options(varigen PRIVATE ${TOOLBOX_WIN64_ONE_THREAD})
    _toolbox_win64_image_base(varigen libvarigen)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _toolbox_win64_varigen)

function(toolbox_module command)
  _toolbox_module_arguments(sources ${ARGN})
  set(t ${command}${M_TARGET_SUFFIX}_win64)
  add_library(${t} MODULE ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp")
  _toolbox_common(${t})
  # The host interface of the 64-bit forms, which the stand-in flavour shares.
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  target_compile_options(${t} PRIVATE ${TOOLBOX_WIN64_ONE_THREAD})
  target_link_libraries(${t} PRIVATE "${TOOLBOX_IMPORT_libmx}" "${TOOLBOX_IMPORT_libmex}" ${M_LIBS} ${M_STANDIN_LIBS})
  if(M_VARIGEN)
    target_link_libraries(${t} PRIVATE "${TOOLBOX_IMPORT_libvarigen}")
    add_dependencies(${t} varigen)
  endif()
  target_link_options(${t} PRIVATE "${TOOLBOX_WIN64_DEFS}/module.def" -Wl,--no-undefined)
  _toolbox_win64_image_base(${t} ${command}${M_TARGET_SUFFIX})
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mexw64"
                        LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_WIN64_DIR}"
                        LINK_DEPENDS "${TOOLBOX_WIN64_DEFS}/module.def")
  set_property(GLOBAL APPEND PROPERTY TOOLBOX_STANDIN_MODULES ${t})
endfunction()

# The stand-in of the host's BLAS, for the solves' suite.
add_library(mwblas SHARED "${TOOLBOX_WIN64_DEFS}/mwblas.c")
target_link_options(mwblas PRIVATE "${TOOLBOX_WIN64_DEFS}/libmwblas.def")
set_target_properties(mwblas PROPERTIES PREFIX "lib")

# The unit suites run as Windows programs under Wine; they reach the build's
# folders by the drive through which Wine shows the whole file system.
set(CMAKE_CROSSCOMPILING_EMULATOR bash "${TOOLBOX_WIN64_DEFS}/wine_run.sh"
    "${TOOLBOX_OUT_DIR}/wine" "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" "${TOOLBOX_WIN64_DIR}")
function(toolbox_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE
    TOOLBOX_STANDIN_DIR="Z:${TOOLBOX_STANDIN_DIR}" TOOLBOX_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "unit;win64;${T_LABELS}" TIMEOUT 900 SKIP_RETURN_CODE 77)
  get_property(mods GLOBAL PROPERTY TOOLBOX_STANDIN_MODULES)
  if(mods)
    add_dependencies(${name} ${mods} mwblas)
  endif()
endfunction()
