# Lays out a stand-in MATLAB installation from the stand-in host (build/host),
# with the folders and file names of a real release, so that CMake's
# FindMatlab and matlab_add_mex find it as they would a user's:
#
#   cmake -DDIR=<folder> -DRELEASE=<release name, e.g. R2022a> -DHOST_DIR=<build/host>
#         [-DARCH=glnxa64|maci64] -P matlab_root.cmake
#
#   bin/matlab, bin/mexext              answer the release's version and module extension
#   bin/glnxa64/libmx.so, libmex.so,    the stand-in host's libraries; libmwblas.so, dtrsm_ with
#     libmat.so, libmwblas.so           64-bit integers from Debian's OpenBLAS
#   extern/include/mex.h, matrix.h      the interface of those libraries
#   extern/lib/<arch>/c_exportsmexfileversion.map, extern/version/c_mexapi_version.c
#   VersionInfo.xml
#
# With ARCH=maci64 the libraries in bin/maci64 are the toolbox's text stubs
# of them (libmx.tbd, ...), enough to link macOS modules against; nothing of
# such a root runs.
cmake_minimum_required(VERSION 3.25)

foreach(var DIR RELEASE HOST_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "matlab_root.cmake: give -D${var}=...")
  endif()
endforeach()
get_filename_component(DIR "${DIR}" ABSOLUTE)
if(NOT DEFINED ARCH OR ARCH STREQUAL "")
  set(ARCH glnxa64)
endif()
if(ARCH STREQUAL "glnxa64")
  set(mexext mexa64)
elseif(ARCH STREQUAL "maci64")
  set(mexext mexmaci64)
else()
  message(FATAL_ERROR "matlab_root.cmake: ARCH is glnxa64 or maci64, not '${ARCH}'")
endif()
set(source_dir "${CMAKE_CURRENT_LIST_DIR}/..")
set(files "${CMAKE_CURRENT_LIST_DIR}/matlab-root")

# The release's version number: FindMatlab's own table of releases, and the
# numbering that MATLAB took from R2023b on (R2023b is 23.2, R2024a is 24.1).
if(NOT RELEASE MATCHES "^R(20[0-9][0-9])([ab])$")
  message(FATAL_ERROR "matlab_root.cmake: RELEASE must be a release name such as R2022a, not '${RELEASE}'")
endif()
set(year "${CMAKE_MATCH_1}")
set(half "${CMAKE_MATCH_2}")
file(STRINGS "${CMAKE_ROOT}/Modules/FindMatlab.cmake" known REGEX "^ *\"${RELEASE}=[0-9.]+\"")
if(known)
  string(REGEX REPLACE ".*=([0-9.]+)\".*" "\\1" version "${known}")
elseif(year GREATER_EQUAL 2024 OR RELEASE STREQUAL "R2023b")
  string(SUBSTRING "${year}" 2 2 yy)
  if(half STREQUAL "a")
    set(version "${yy}.1")
  else()
    set(version "${yy}.2")
  endif()
elseif(RELEASE STREQUAL "R2023a")
  set(version "9.14")
else()
  message(FATAL_ERROR "matlab_root.cmake: no version known for release ${RELEASE}")
endif()

file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}/bin/${ARCH}" "${DIR}/extern/include" "${DIR}/extern/lib/${ARCH}" "${DIR}/extern/version")

if(ARCH STREQUAL "glnxa64")
  foreach(lib mx mex mat)
    if(NOT EXISTS "${HOST_DIR}/lib${lib}.so")
      message(FATAL_ERROR "matlab_root.cmake: ${HOST_DIR}/lib${lib}.so is missing; build the default preset first")
    endif()
    file(COPY_FILE "${HOST_DIR}/lib${lib}.so" "${DIR}/bin/glnxa64/lib${lib}.so")
  endforeach()
  find_program(cc NAMES cc gcc REQUIRED)
  execute_process(COMMAND "${cc}" -O2 -shared -fPIC -fvisibility=hidden -Wall -Wextra -Wl,-soname,libmwblas.so
                          -o "${DIR}/bin/glnxa64/libmwblas.so" "${files}/mwblas.c" -ldl
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "matlab_root.cmake: libmwblas.so did not build")
  endif()
  file(COPY_FILE "${source_dir}/cmake/module.map" "${DIR}/extern/lib/glnxa64/c_exportsmexfileversion.map")
else()
  foreach(lib mx mex mat mwblas)
    file(COPY_FILE "${source_dir}/platform/stubs/lib${lib}.tbd" "${DIR}/bin/maci64/lib${lib}.tbd")
  endforeach()
  file(COPY_FILE "${source_dir}/platform/module.exports" "${DIR}/extern/lib/maci64/c_exportsmexfileversion.map")
  file(WRITE "${DIR}/extern/lib/maci64/cppMexFunction.map" "")
endif()

file(READ "${files}/matlab.sh" matlab)
string(REPLACE "@VERSION@" "${version}" matlab "${matlab}")
string(REPLACE "@RELEASE@" "${RELEASE}" matlab "${matlab}")
file(WRITE "${DIR}/bin/matlab" "${matlab}")
file(READ "${files}/mexext.sh" mexext_script)
string(REPLACE "@MEXEXT@" "${mexext}" mexext_script "${mexext_script}")
file(WRITE "${DIR}/bin/mexext" "${mexext_script}")
file(CHMOD "${DIR}/bin/matlab" "${DIR}/bin/mexext"
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(READ "${files}/mex.h.in" header)
file(READ "${source_dir}/gateway/mexapi.h" interface)
file(WRITE "${DIR}/extern/include/mex.h" "${header}\n${interface}")
file(WRITE "${DIR}/extern/include/matrix.h" "/* The array interface of the stand-in MATLAB root: declared with mex.h. */\n#include \"mex.h\"\n")
file(COPY_FILE "${files}/c_mexapi_version.c" "${DIR}/extern/version/c_mexapi_version.c")
file(COPY_FILE "${files}/c_mexapi_version.c" "${DIR}/extern/version/cpp_mexapi_version.cpp")
file(WRITE "${DIR}/VersionInfo.xml"
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VersionInfo>\n"
     "  <version>${version}.0.0</version>\n  <release>${RELEASE}</release>\n</VersionInfo>\n")
message(STATUS "A stand-in MATLAB ${RELEASE} (${version}) root for ${ARCH} in ${DIR}")
