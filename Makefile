# Short commands for users; CMake (presets, Ninja) does the building.
#   make deps    install the Debian packages the demo needs (as root), or print the line that would
#   make deps-dev the same for every package of the tests, benchmarks and cross-builds
#   make demo    build, then a short tour of every command in GNU Octave beside Octave's own functions
#                and the same draws on 1, 2 and 4 workers (with octave-parallel)
#   make test    build, then every test suite, once more under AddressSanitizer and UBSan,
#                and the unit suites built for Linux aarch64 under qemu-aarch64
#   make test-aarch64  the aarch64 build and its suites alone
#   make bench   build, then the side-by-side benchmarks
#   make package the Octave package build/numerictoolbox-<version>.tar.gz, for `pkg install`
#   make release the archive for MATLAB users, build/numerictoolbox-<version>-matlab.zip: every
#                platform's modules (Linux, Windows, macOS x86-64 and arm64), help, demo and test
#   make install a release build, then install the Octave modules (stripped) and help texts in
#                one folder, $(PREFIX)/lib/numerictoolbox (PREFIX or CMAKE_INSTALL_PREFIX, default /usr/local)
#   make matlab-root DIR=<folder> RELEASE=<name>   a stand-in MATLAB installation for the matlab preset
#   make fuzz    build, then fuzz every module (FUZZ_SECONDS, default 600, or FUZZ_RUNS inputs;
#                FUZZ_JOBS processes), then check the Octave modules for leaks under valgrind
#   make test-distros   as root: make test, make demo and the package route as a user, from a
#                fresh clone of HEAD in fresh chroots of Debian 13 and unstable (SUITES=...)

# The Debian packages: the demo's (make deps), and the rest for the tests,
# benchmarks, fuzzing and cross-builds (make deps-dev, which installs both):
# MPFR for the maths functions' references, the aarch64 cross-compiler and
# qemu-user (also for the known answers on an x86-64 without AVX), mingw-w64
# and Wine for the Windows build, GoogleTest's sources for the cross-built suites.
# @octave-dev and @llvm are names chosen from what apt offers (platform/deps.sh).
DEMO_DEBS := octave @octave-dev cmake ninja-build make g++ librandom123-dev libopenblas64-dev
DEV_DEBS := pkg-config binutils libgtest-dev libgmock-dev libbenchmark-dev octave-statistics \
            libboost-math-dev libmpfr-dev libgmp-dev libgsl-dev python3-numpy gdb gnuplot-nox valgrind @llvm \
            g++-aarch64-linux-gnu qemu-user googletest mingw-w64 wine wine64 octave-parallel

OCTAVE := octave-cli --norc --no-history --quiet

.PHONY: all deps deps-dev build build-sanitize build-maci64 build-maca64 build-aarch64 matlab-root test test-aarch64 test-distros demo bench fuzz clean

all: build

# One target at a time: deps-dev before the build it configures (ninja builds
# in parallel).
.NOTPARALLEL:

deps:
	@sh platform/deps.sh "$(firstword $(MAKECMDGOALS))" $(DEMO_DEBS)

deps-dev:
	@sh platform/deps.sh "$(firstword $(MAKECMDGOALS))" $(DEMO_DEBS) $(DEV_DEBS)

build: deps
	cmake --preset default
	cmake --build --preset default

build-sanitize: deps-dev
	cmake --preset sanitize
	cmake --build --preset sanitize

# The macOS x86-64 modules, cross-built with clang and ld64.lld (build/maci64).
build-maci64: deps-dev
	cmake --preset maci64
	cmake --build --preset maci64

# The Windows x64 modules, cross-built with mingw-w64 (build/win64), and the
# stand-in host and unit suites for Windows; test-win64 runs the suites under
# Wine alone (make test runs them among the default suites).
.PHONY: build-win64 test-win64
build-win64: deps-dev
	cmake --preset win64
	cmake --build --preset win64

test-win64: build-win64
	ctest --preset win64

# The macOS arm64 modules, the same way (build/maca64).
build-maca64: deps-dev
	cmake --preset maca64
	cmake --build --preset maca64

# The stand-in flavour and the unit suites for Linux aarch64, cross-built
# with Debian's aarch64 compiler; CTest runs them under qemu-aarch64.
build-aarch64: deps-dev
	cmake --preset aarch64
	cmake --build --preset aarch64

test-aarch64: build-aarch64
	ctest --preset aarch64

# A stand-in MATLAB installation laid out from the stand-in host, for the
# matlab preset: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a>
# (ARCH=maci64: one of text stubs, for the matlab-maci64 preset)
matlab-root: build
	@if [ -z "$(DIR)" ] || [ -z "$(RELEASE)" ]; then \
	  echo "usage: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a> [ARCH=glnxa64|maci64]"; exit 1; fi
	cmake -DDIR="$(DIR)" -DRELEASE="$(RELEASE)" -DHOST_DIR="$(CURDIR)/build/host" $(if $(ARCH),-DARCH=$(ARCH)) \
	      -P platform/matlab_root.cmake

# Every run, each shown as it goes and kept in build/ctest-<preset>.log, then the
# one-line reason of every suite that skipped itself (SKIPPED: ...) and one
# closing line, which names the suites that were skipped; a failed suite in any
# run fails the make.
test: deps-dev build build-sanitize build-maci64 build-maca64 build-aarch64 build-win64
	@status=0; passed=""; report=""; \
	for preset in default sanitize aarch64; do \
	  { ctest --preset $$preset 2>&1; echo $$? > build/ctest-$$preset.rc; } | tee build/ctest-$$preset.log; \
	  line=$$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' build/ctest-$$preset.log | tail -n 1); \
	  total=$$(echo "$$line" | sed -n 's/.* out of \([0-9]*\).*/\1/p'); \
	  failed=$$(echo "$$line" | sed -n 's/.*passed, \([0-9]*\) tests\{0,1\} failed.*/\1/p'); \
	  name=$$preset; [ $$preset = sanitize ] && name="under ASan/UBSan"; [ $$preset = aarch64 ] && name="on aarch64"; \
	  skipped=$$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$$/\1/p' build/ctest-$$preset.log | paste -sd, - | sed 's/,/, /g'); \
	  if [ -n "$$skipped" ]; then \
	    grep -h '^SKIPPED: ' build/cmake/$$preset/Testing/Temporary/LastTest.log 2>/dev/null | sort -u; \
	    name="$$name ($$skipped skipped)"; \
	    total=$$(( $${total:-0} - $$(grep -c '(Skipped)$$' build/ctest-$$preset.log) )); fi; \
	  if [ "$$(cat build/ctest-$$preset.rc)" = 0 ] && [ -n "$$line" ]; then \
	    passed="$$passed$${passed:+, }$$total $$name"; report="$$report$${report:+; }$$name: $$total passed"; \
	  else \
	    status=1; report="$$report$${report:+; }$$name: $${failed:-?} of $${total:-?} FAILED"; \
	  fi; \
	done; \
	if [ $$status = 0 ]; then echo "all suites passed: $$passed"; else \
	  echo "make test FAILED: $$report (logs: build/ctest-default.log, build/ctest-sanitize.log, build/ctest-aarch64.log)"; exit 1; fi

# The other Debian systems the toolbox supports, each in a chroot of its own
# under build/distros (tests/distros/test_distros.sh).
SUITES ?= trixie sid
test-distros:
	@bash tests/distros/test_distros.sh $(SUITES)

# The tour, then the same draws on 1, 2 and 4 workers (which says in one line
# why not where octave-parallel is missing).
demo: build
	$(OCTAVE) --eval "addpath(fullfile(pwd, 'build', 'octave')); numerictoolbox_demo"
	$(OCTAVE) --eval "addpath(fullfile(pwd, 'build', 'octave'), fullfile(pwd, 'package')); numerictoolbox_parallel_demo"

bench: deps-dev build
	bash bench/run_all.sh

.PHONY: package install release
package:
	sh package/make_package.sh build

# Release builds of their own below build/release, one per platform; the zip
# has the same bytes from any clone of the same commit.
release: deps-dev
	sh package/release_matlab.sh build

# A release build of its own, installed stripped; the tests keep the debug build.
PREFIX ?= $(or $(CMAKE_INSTALL_PREFIX),/usr/local)
install: deps
	sh package/release_build.sh build/cmake/release
	cmake --install build/cmake/release --strip --prefix "$(PREFIX)"

fuzz: deps-dev build
	bash tests/fuzz/run.sh fuzz build/cmake/default/fuzz
	bash tests/fuzz/octave_leaks.sh build/octave

clean:
	rm -rf build
