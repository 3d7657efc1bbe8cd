# The LLVM toolchain of the macOS cross-builds, the fuzzer and the Mach-O
# checks: one of Debian's versioned installations, /usr/lib/llvm-<N>, of
# version TOOLBOX_LLVM_MIN or later, holding every part the project uses
# (clang, lld's ld64.lld, the llvm tools, libc++'s headers, compiler-rt's
# fuzzer). Of those installed, the newest is taken: the one `make deps-dev`
# installs, which is the newest that apt offers. TOOLBOX_LLVM_ROOT (a cache
# or environment variable) names another installation. Included by toolchain
# files and CMakeLists alike; sets
#   TOOLBOX_LLVM_FOUND    true when a complete toolchain was found
#   TOOLBOX_LLVM_ROOT     its folder, TOOLBOX_LLVM_VERSION its major version
#   TOOLBOX_LLVM_BIN      its bin folder (clang, clang++, ld64.lld, llvm-*)
#   TOOLBOX_LLVM_WHY      when none was found: what is missing, in one line

set(TOOLBOX_LLVM_MIN 15)

# Sets missing_var to the parts that the installation at root lacks.
function(_toolbox_llvm_missing root missing_var)
  set(missing "")
  foreach(tool clang clang++ ld64.lld llvm-ar llvm-ranlib llvm-nm llvm-objdump llvm-install-name-tool)
    if(NOT EXISTS "${root}/bin/${tool}")
      list(APPEND missing ${tool})
    endif()
  endforeach()
  if(NOT EXISTS "${root}/include/c++/v1/cmath")
    list(APPEND missing "libc++ headers")
  endif()
  file(GLOB fuzzer "${root}/lib/clang/*/lib/*/libclang_rt.fuzzer*.a")
  if(NOT fuzzer)
    list(APPEND missing "compiler-rt")
  endif()
  list(JOIN missing ", " missing)
  set(${missing_var} "${missing}" PARENT_SCOPE)
endfunction()

set(TOOLBOX_LLVM_FOUND FALSE)
set(TOOLBOX_LLVM_WHY "")
if(NOT TOOLBOX_LLVM_ROOT AND DEFINED ENV{TOOLBOX_LLVM_ROOT})
  set(TOOLBOX_LLVM_ROOT "$ENV{TOOLBOX_LLVM_ROOT}")
endif()
if(TOOLBOX_LLVM_ROOT)
  set(_candidates "${TOOLBOX_LLVM_ROOT}")
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOOLBOX_LLVM_ROOT)  # for the compiler checks
else()
  file(GLOB _candidates LIST_DIRECTORIES true "/usr/lib/llvm-[0-9]*")
  # newest first
  list(TRANSFORM _candidates REPLACE "^.*/llvm-([0-9]+)$" "\\1" OUTPUT_VARIABLE _versions)
  list(SORT _versions COMPARE NATURAL ORDER DESCENDING)
  list(TRANSFORM _versions PREPEND "/usr/lib/llvm-" OUTPUT_VARIABLE _candidates)
endif()
foreach(_root IN LISTS _candidates)
  string(REGEX MATCH "[0-9]+$" _version "${_root}")
  if(NOT _version AND EXISTS "${_root}/bin/clang")
    execute_process(COMMAND "${_root}/bin/clang" -dumpversion OUTPUT_VARIABLE _version OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX MATCH "^[0-9]+" _version "${_version}")
  endif()
  if(NOT _version OR _version LESS TOOLBOX_LLVM_MIN)
    string(APPEND TOOLBOX_LLVM_WHY "${_root} is older than LLVM ${TOOLBOX_LLVM_MIN}; ")
    continue()
  endif()
  _toolbox_llvm_missing("${_root}" _missing)
  if(_missing)
    string(APPEND TOOLBOX_LLVM_WHY "${_root} lacks ${_missing}; ")
    continue()
  endif()
  set(TOOLBOX_LLVM_FOUND TRUE)
  set(TOOLBOX_LLVM_ROOT "${_root}")
  set(TOOLBOX_LLVM_VERSION "${_version}")
  set(TOOLBOX_LLVM_BIN "${_root}/bin")
  break()
endforeach()

if(TOOLBOX_LLVM_FOUND)
  get_property(_said GLOBAL PROPERTY TOOLBOX_LLVM_SAID)
  if(NOT _said)
    message(STATUS "LLVM toolchain: LLVM ${TOOLBOX_LLVM_VERSION} in ${TOOLBOX_LLVM_ROOT}")
    set_property(GLOBAL PROPERTY TOOLBOX_LLVM_SAID TRUE)
  endif()
else()
  if(NOT _candidates)
    set(TOOLBOX_LLVM_WHY "no /usr/lib/llvm-<N> is installed; ")
  endif()
  string(REGEX REPLACE "; $" "" TOOLBOX_LLVM_WHY "${TOOLBOX_LLVM_WHY}")
  set(TOOLBOX_LLVM_WHY "no complete LLVM toolchain of version ${TOOLBOX_LLVM_MIN} or later (${TOOLBOX_LLVM_WHY}); `make deps-dev` installs one")
endif()
