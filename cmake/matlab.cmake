# The MATLAB flavour (preset matlab, -DMatlab_ROOT_DIR=<installation>): every
# module built with CMake's FindMatlab and matlab_add_mex against the
# installation's libmx and libmex, in the separate-complex interface with
# 64-bit sizes (R2017b), into <out>/matlab/<command>.<mexext>, with libvarigen
# beside them. The modules are compiled against the toolbox's own
# declarations of that interface (gateway/mexapi.h), as the macOS build is,
# keep the toolbox's own version query, and export it and the entry alone.
find_package(Matlab REQUIRED COMPONENTS MX_LIBRARY)
if(NOT Matlab_MX_LIBRARY OR NOT Matlab_MEX_LIBRARY)
  message(FATAL_ERROR "No libmx and libmex under Matlab_ROOT_DIR=${Matlab_ROOT_DIR}")
endif()
message(STATUS "MATLAB ${Matlab_VERSION_STRING} in ${Matlab_ROOT_DIR}, modules .${Matlab_MEX_EXTENSION}")
set(TOOLBOX_MATLAB_DIR "${TOOLBOX_OUT_DIR}/matlab")
file(MAKE_DIRECTORY "${TOOLBOX_MATLAB_DIR}")

# The solves link the installation's BLAS, libmwblas (commands/trisolve looks
# the library up under this name).
find_library(OPENBLAS64 NAMES mwblas PATHS "${Matlab_BINARIES_DIR}" NO_DEFAULT_PATH REQUIRED)

_toolbox_varigen(varigen_matlab "${TOOLBOX_MATLAB_DIR}")

if(APPLE)
  set(_toolbox_origin "@loader_path")
  set(_toolbox_exports "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/platform/module.exports" -Wl,-dead_strip_dylibs)
else()
  set(_toolbox_origin "$ORIGIN")
  set(_toolbox_exports "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/module.map" -Wl,--as-needed -Wl,--no-undefined)
endif()

function(toolbox_module command)
  _toolbox_module_arguments(sources ${ARGN})
  set(t ${command}${M_TARGET_SUFFIX}_matlab)
  # libmx and libmex alone of the installation's libraries, not the C++
  # engine and data-array libraries that matlab_add_mex would add.
  set(libs ${Matlab_MX_LIBRARY} ${Matlab_MEX_LIBRARY} ${M_LIBS} ${M_STANDIN_LIBS})
  if(M_VARIGEN)
    list(APPEND libs varigen_matlab)
  endif()
  matlab_add_mex(NAME ${t} MODULE R2017b NO_IMPLICIT_LINK_TO_MATLAB_LIBRARIES OUTPUT_NAME ${command}
                 SRC ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp" LINK_TO ${libs})
  # The module answers the version query with the toolbox's own values, not
  # with the installation's version source that matlab_add_mex adds, and
  # exports through the toolbox's own list, not the installation's.
  get_target_property(all_sources ${t} SOURCES)
  list(FILTER all_sources EXCLUDE REGEX "/extern/version/c(pp)?_mexapi_version\\.c(pp)?$")
  set_target_properties(${t} PROPERTIES SOURCES "${all_sources}" LINK_FLAGS "")
  target_link_options(${t} PRIVATE ${_toolbox_exports})
  _toolbox_common(${t})
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  set_target_properties(${t} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_MATLAB_DIR}")
  if(NOT APPLE)  # its own folder alone, for libvarigen: the host's libraries are MATLAB's to find
    set_target_properties(${t} PROPERTIES BUILD_WITH_INSTALL_RPATH ON INSTALL_RPATH "${_toolbox_origin}")
  elseif(M_VARIGEN)  # the one run path a macOS module names: its own folder, for libvarigen
    set_target_properties(${t} PROPERTIES SKIP_BUILD_RPATH ON)
    target_link_options(${t} PRIVATE "-Wl,-rpath,${_toolbox_origin}")
  else()
    set_target_properties(${t} PROPERTIES SKIP_BUILD_RPATH ON)
  endif()
endfunction()

function(toolbox_unit_test)
endfunction()
