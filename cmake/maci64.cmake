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

_toolbox_varigen(varigen_maci64 "${TOOLBOX_MACI64_DIR}")

function(toolbox_module command)
  _toolbox_module_arguments(sources ${ARGN})
  set(t ${command}${M_TARGET_SUFFIX}_maci64)
  add_library(${t} MODULE ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp")
  _toolbox_common(${t})
  # The host interface of the 64-bit forms, which the stand-in flavour shares.
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  target_link_libraries(${t} PRIVATE "${TOOLBOX_STUB_DIR}/libmx.tbd" "${TOOLBOX_STUB_DIR}/libmex.tbd"
                        ${M_LIBS} ${M_STANDIN_LIBS})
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
