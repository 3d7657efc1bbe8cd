# Builds every Octave module of the package with the project's own CMake rules,
# against the Octave whose `pkg install` runs this Makefile (it passes MKOCTFILE
# and OCTAVE), and puts the modules and libvarigen beside the help texts in
# ../inst, so that one folder holds the package: the modules find libvarigen
# there through their RUNPATH $ORIGIN, and `help` finds each command's text.

MKOCTFILE ?= mkoctfile
OCTAVE ?= octave
CMAKE ?= cmake
BUILD := build

# pkg may append --verbose to the mkoctfile it passes. The compilers are the
# ones that Octave's own modules are built with.
mkoctfile := $(firstword $(MKOCTFILE))
octave := $(firstword $(OCTAVE))
cxx := $(firstword $(shell $(mkoctfile) -p CXX))
cc := $(firstword $(shell $(mkoctfile) -p CC))

.PHONY: all clean

all:
	@command -v $(CMAKE) >/dev/null 2>&1 || { echo "Building the modules needs CMake 3.25 or later (Debian: cmake)"; exit 1; }
	$(CMAKE) -S . -B $(BUILD) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTOOLBOX_OCTAVE=ON -DTOOLBOX_BENCH=OFF -DTOOLBOX_OUT_DIR="$(CURDIR)/$(BUILD)/out" \
	  -DMKOCTFILE="$(mkoctfile)" -DOCTAVE_EXECUTABLE="$(octave)" \
	  -DCMAKE_CXX_COMPILER="$(cxx)" -DCMAKE_C_COMPILER="$(cc)"
	$(MAKE) -C $(BUILD) toolbox_octave_modules
	cp -P $(BUILD)/out/octave/*.mex $(BUILD)/out/octave/*.so* ../inst/

clean:
	rm -rf $(BUILD)
