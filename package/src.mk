# Builds every Octave module of the package with the project's own CMake rules
# (package/release_build.sh: a release build, one line per module on stderr),
# against the Octave whose `pkg install` runs this Makefile (it passes MKOCTFILE
# and OCTAVE, and --jobs), and installs the modules and libvarigen, stripped,
# beside the help texts in ../inst, so that one folder holds the package: the
# modules find libvarigen there through their RUNPATH $ORIGIN, and `help` finds
# each command's text.

MKOCTFILE ?= mkoctfile
OCTAVE ?= octave
CMAKE ?= cmake
BUILD := build

# pkg may append --verbose to the mkoctfile it passes. The compilers are the
# ones that Octave's own modules are built with; the compilations run as many
# at a time as make was given jobs (pkg gives one per processor).
mkoctfile := $(firstword $(MKOCTFILE))
octave := $(firstword $(OCTAVE))
cxx := $(firstword $(shell $(mkoctfile) -p CXX))
cc := $(firstword $(shell $(mkoctfile) -p CC))
jobs := $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell getconf _NPROCESSORS_ONLN))

.PHONY: all clean

all:
	@command -v $(CMAKE) >/dev/null 2>&1 || { echo "Building the modules needs CMake 3.25 or later (Debian: cmake)"; exit 1; }
	JOBS=$(jobs) CMAKE=$(CMAKE) sh package/release_build.sh $(BUILD) -DTOOLBOX_INSTALL_DIR=. \
	  -DMKOCTFILE="$(mkoctfile)" -DOCTAVE_EXECUTABLE="$(octave)" \
	  -DCMAKE_CXX_COMPILER="$(cxx)" -DCMAKE_C_COMPILER="$(cc)"
	$(CMAKE) --install $(BUILD) --component modules --strip --prefix "$(CURDIR)/../inst"

clean:
	rm -rf $(BUILD)
