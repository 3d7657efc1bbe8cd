# What the platform flavours (maci64.cmake, matlab.cmake) share: each replaces
# toolbox_module with one that builds that flavour alone.

# The sources of a module inside a toolbox_module of a flavour: the command's
# own and the libraries it compiles in.
macro(_toolbox_flavour_sources out)
  set(${out} ${M_SOURCES})
  if(M_SPECIAL)
    list(APPEND ${out} "${CMAKE_SOURCE_DIR}/special/special.cpp")
  endif()
  if(M_UNINIT)
    list(APPEND ${out} "${CMAKE_SOURCE_DIR}/gateway/uninit.cpp")
  endif()
endmacro()

if(TOOLBOX_MACI64)
  include("${CMAKE_CURRENT_LIST_DIR}/maci64.cmake")
elseif(TOOLBOX_MATLAB)
  include("${CMAKE_CURRENT_LIST_DIR}/matlab.cmake")
endif()
