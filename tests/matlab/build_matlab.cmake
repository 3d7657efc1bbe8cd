# Lays out a stand-in MATLAB root in a folder of its own under another release
# name, then configures a MATLAB preset against it (binary folder inside
# build/) and builds it, as a user with that installation would:
#   cmake -DSOURCE_DIR=... -DHOST_DIR=... -DROOT=... -DRELEASE=... -DARCH=... -DPRESET=... -P build_matlab.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CMAKE_COMMAND}" -DDIR=${ROOT} -DRELEASE=${RELEASE} -DHOST_DIR=${HOST_DIR} -DARCH=${ARCH}
                        -P "${SOURCE_DIR}/platform/matlab_root.cmake"
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${SOURCE_DIR}/build/cmake/${PRESET}")
execute_process(COMMAND "${CMAKE_COMMAND}" --preset ${PRESET} "-DMatlab_ROOT_DIR=${ROOT}"
                WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" --build --preset ${PRESET}
                WORKING_DIRECTORY "${SOURCE_DIR}" COMMAND_ERROR_IS_FATAL ANY)
