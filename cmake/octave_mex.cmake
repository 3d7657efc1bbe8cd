# What a module needs of the Octave it is built against, read from that
# Octave's own mkoctfile (included by toolbox.cmake once MKOCTFILE is found).
#
# Octave keeps its C interface (mx*, mex*) either in liboctinterp or, from the
# release that introduced it, in a library of its own, which mkoctfile names as
# LIBOCTMEX (-loctmex); the modules link it where it exists. Such an Octave also
# loads only modules that carry the soversion of that interface in the datum
# __octave_mex_soversion__, which `mkoctfile --mex` writes into every MEX file
# it links. Which value it writes is seen in a probe built by that mkoctfile;
# where the probe has no such datum, the modules carry none either.
#
# Sets TOOLBOX_OCTAVE_MEX_LIBS (the libraries of the C interface, before
# octinterp and octave), TOOLBOX_OCTAVE_MEX_SOVERSION (empty when the Octave
# asks for none), TOOLBOX_OCTAVE_MAP (the modules' export list), and defines
# toolbox_octave_mex(<target>), which makes a target an Octave module.

# Asked once for each mkoctfile (its path and date), then kept in the cache.
file(TIMESTAMP "${MKOCTFILE}" _oct_date "%s" UTC)
if(NOT TOOLBOX_OCTAVE_MEX_READ_FROM STREQUAL "${MKOCTFILE}@${_oct_date}")
  execute_process(COMMAND ${MKOCTFILE} -p LIBOCTMEX RESULT_VARIABLE _oct_rc
                  OUTPUT_VARIABLE _oct_mexlib ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TOOLBOX_OCTAVE_MEX_LIBS "")
  if(_oct_rc EQUAL 0)
    separate_arguments(_oct_mexlib UNIX_COMMAND "${_oct_mexlib}")
    foreach(_oct_flag ${_oct_mexlib})
      if(_oct_flag MATCHES "^-l(.+)$")
        list(APPEND TOOLBOX_OCTAVE_MEX_LIBS "${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()

  set(_oct_probe "${CMAKE_BINARY_DIR}/octave_mex_probe")
  file(MAKE_DIRECTORY "${_oct_probe}")
  file(WRITE "${_oct_probe}/probe.c"
       "#include \"mex.h\"\nvoid mexFunction (int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])\n"
       "{ (void) nlhs; (void) plhs; (void) nrhs; (void) prhs; }\n")
  execute_process(COMMAND ${MKOCTFILE} --mex -o probe.mex probe.c WORKING_DIRECTORY "${_oct_probe}"
                  RESULT_VARIABLE _oct_rc OUTPUT_QUIET ERROR_VARIABLE _oct_err)
  set(TOOLBOX_OCTAVE_MEX_SOVERSION "")
  if(NOT _oct_rc EQUAL 0)
    message(FATAL_ERROR "`${MKOCTFILE} --mex` cannot build a MEX file:\n${_oct_err}")
  endif()
  execute_process(COMMAND ${CMAKE_NM} --defined-only probe.mex WORKING_DIRECTORY "${_oct_probe}"
                  OUTPUT_VARIABLE _oct_syms ERROR_QUIET)
  if(_oct_syms MATCHES "([0-9a-fA-F]+) [RrDd] __octave_mex_soversion__")
    # Its four bytes, little-endian, as objdump shows them.
    math(EXPR _oct_end "0x${CMAKE_MATCH_1} + 4" OUTPUT_FORMAT HEXADECIMAL)
    execute_process(COMMAND ${CMAKE_OBJDUMP} -s --start-address=0x${CMAKE_MATCH_1} --stop-address=${_oct_end}
                            probe.mex WORKING_DIRECTORY "${_oct_probe}" OUTPUT_VARIABLE _oct_dump ERROR_QUIET)
    if(NOT _oct_dump MATCHES "\n *[0-9a-fA-F]+ ([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])([0-9a-fA-F][0-9a-fA-F])")
      message(FATAL_ERROR "cannot read __octave_mex_soversion__ of ${_oct_probe}/probe.mex:\n${_oct_dump}")
    endif()
    math(EXPR TOOLBOX_OCTAVE_MEX_SOVERSION "0x${CMAKE_MATCH_4}${CMAKE_MATCH_3}${CMAKE_MATCH_2}${CMAKE_MATCH_1}")
  endif()
  set(TOOLBOX_OCTAVE_MEX_LIBS "${TOOLBOX_OCTAVE_MEX_LIBS}" CACHE INTERNAL "libraries of Octave's C interface")
  set(TOOLBOX_OCTAVE_MEX_SOVERSION "${TOOLBOX_OCTAVE_MEX_SOVERSION}" CACHE INTERNAL "soversion the modules carry")
  set(TOOLBOX_OCTAVE_MEX_READ_FROM "${MKOCTFILE}@${_oct_date}" CACHE INTERNAL "the mkoctfile they were read from")
endif()

list(JOIN TOOLBOX_OCTAVE_MEX_LIBS ", lib" _oct_shown)
if(_oct_shown)
  set(_oct_shown "lib${_oct_shown}")
else()
  set(_oct_shown "liboctinterp")
endif()
if(TOOLBOX_OCTAVE_MEX_SOVERSION STREQUAL "")
  set(TOOLBOX_OCTAVE_MAP "${CMAKE_CURRENT_LIST_DIR}/module_octave.map")
  message(STATUS "Octave modules: MEX interface in ${_oct_shown}, no soversion asked for")
else()
  set(TOOLBOX_OCTAVE_MAP "${CMAKE_CURRENT_LIST_DIR}/module_octave_soversion.map")
  message(STATUS "Octave modules: MEX interface in ${_oct_shown}, soversion ${TOOLBOX_OCTAVE_MEX_SOVERSION}")
endif()

function(toolbox_octave_mex target)
  target_include_directories(${target} SYSTEM PRIVATE ${OCTAVE_INCLUDE_DIRS})
  target_compile_definitions(${target} PRIVATE TOOLBOX_HOST_OCTAVE)
  target_link_directories(${target} PRIVATE "${OCTAVE_LIBRARY_DIR}")
  target_link_libraries(${target} PRIVATE ${TOOLBOX_OCTAVE_MEX_LIBS} octinterp octave)
  if(NOT TOOLBOX_OCTAVE_MEX_SOVERSION STREQUAL "")
    target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/gateway/octave_soversion.c")
    target_compile_definitions(${target} PRIVATE TOOLBOX_OCTAVE_MEX_SOVERSION=${TOOLBOX_OCTAVE_MEX_SOVERSION})
  endif()
endfunction()
