# The macOS flavours, x86-64 (preset maci64, toolchain platform/maci64.toolchain.cmake)
# and arm64 (preset maca64, platform/maca64.toolchain.cmake): every module as a
# Mach-O bundle, build/<flavour>/<command>.mex<flavour>, and libvarigen.dylib
# beside them. The modules link the project's text stubs of
# the host's libraries (platform/stubs) and export their entry and version
# query alone.
if(TOOLBOX_MACA64)
  set(TOOLBOX_MAC_FLAVOUR maca64)
else()
  set(TOOLBOX_MAC_FLAVOUR maci64)
endif()
set(TOOLBOX_MAC_DIR "${TOOLBOX_OUT_DIR}/${TOOLBOX_MAC_FLAVOUR}")
set(TOOLBOX_STUB_DIR "${CMAKE_SOURCE_DIR}/platform/stubs")
file(MAKE_DIRECTORY "${TOOLBOX_MAC_DIR}")

# The solves link the host's BLAS, here its stub (commands/trisolve looks the
# library up under this name).
set(OPENBLAS64 "${TOOLBOX_STUB_DIR}/libmwblas.tbd" CACHE FILEPATH "The host's BLAS" FORCE)

_toolbox_varigen(varigen_${TOOLBOX_MAC_FLAVOUR} "${TOOLBOX_MAC_DIR}")

function(toolbox_module command)
  _toolbox_module_arguments(sources ${ARGN})
  set(t ${command}${M_TARGET_SUFFIX}_${TOOLBOX_MAC_FLAVOUR})
  add_library(${t} MODULE ${sources} "${CMAKE_SOURCE_DIR}/gateway/version.cpp")
  _toolbox_common(${t})
  # The host interface of the 64-bit forms, which the stand-in flavour shares.
  target_compile_definitions(${t} PRIVATE TOOLBOX_HOST_STANDIN TOOLBOX_API_SECOND=${M_API_SECOND} ${M_DEFINES})
  target_link_libraries(${t} PRIVATE "${TOOLBOX_STUB_DIR}/libmx.tbd" "${TOOLBOX_STUB_DIR}/libmex.tbd"
                        ${M_LIBS} ${M_STANDIN_LIBS})
  if(M_VARIGEN)
    target_link_libraries(${t} PRIVATE "${TOOLBOX_STUB_DIR}/libvarigen.tbd")
    target_link_options(${t} PRIVATE "-Wl,-rpath,@loader_path")
    add_dependencies(${t} varigen_${TOOLBOX_MAC_FLAVOUR})
  endif()
  # A library that gives the module nothing is not named among its loads.
  target_link_options(${t} PRIVATE "-Wl,-exported_symbols_list,${CMAKE_SOURCE_DIR}/platform/module.exports"
                      -Wl,-dead_strip_dylibs)
  set_target_properties(${t} PROPERTIES OUTPUT_NAME ${command} SUFFIX ".mex${TOOLBOX_MAC_FLAVOUR}"
                        LIBRARY_OUTPUT_DIRECTORY "${TOOLBOX_MAC_DIR}"
                        LINK_DEPENDS "${CMAKE_SOURCE_DIR}/platform/module.exports")
endfunction()

# No unit tests here: the Mach-O files are checked from the default build.
function(toolbox_unit_test)
endfunction()
