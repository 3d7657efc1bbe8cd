# Short commands for users; CMake (presets, Ninja) does the building.
#   make deps    install the Debian packages the toolbox needs (as root), or print the line that would
#   make demo    build, then a short tour of every command in GNU Octave beside Octave's own functions
#   make test    build, then every test suite, once more under AddressSanitizer and UBSan
#   make bench   build, then the side-by-side benchmarks
#   make package the Octave package build/numerictoolbox-<version>.tar.gz, for `pkg install`
#   make install build, then install the Octave modules and help texts in one folder,
#                $(PREFIX)/lib/numerictoolbox (PREFIX or CMAKE_INSTALL_PREFIX, default /usr/local)
#   make matlab-root DIR=<folder> RELEASE=<name>   a stand-in MATLAB installation for the matlab preset
#   make fuzz    build, then fuzz every module (FUZZ_SECONDS, default 600, or FUZZ_RUNS inputs;
#                FUZZ_JOBS processes), then check the Octave modules for leaks under valgrind
#   make test-distros   as root: make test, make demo and the package route as a user, from a
#                fresh clone of HEAD in fresh chroots of Debian 13 and unstable (SUITES=...)

DEBS := cmake ninja-build g++ make pkg-config binutils \
        libgtest-dev libgmock-dev libbenchmark-dev \
        octave liboctave-dev octave-statistics \
        librandom123-dev libboost-math-dev libopenblas64-dev libgsl-dev python3-numpy \
        gdb \
        clang-14 lld-14 llvm-14 libc++-14-dev libc++abi-14-dev \
        gnuplot-nox libclang-rt-14-dev valgrind

OCTAVE := octave-cli --norc --no-history --quiet

.PHONY: all deps build build-sanitize build-maci64 matlab-root test test-distros demo bench fuzz clean

all: build

deps:
	@missing=""; \
	for p in $(DEBS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then \
	  echo "deps: every package is installed"; \
	elif [ "$$(id -u)" = 0 ]; then \
	  mkdir -p build; log=build/deps.log; \
	  echo "deps: installing$$missing"; \
	  echo "deps: apt's output goes to $$log"; \
	  if { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; } \
	       > $$log 2>&1; then \
	    echo "deps: every package is installed now"; \
	  else \
	    cat $$log; echo "deps: FAILED: apt-get could not install the packages (the log above is $$log)"; exit 1; \
	  fi; \
	else \
	  echo "deps: missing packages; install them with:"; \
	  echo "  sudo apt-get install$$missing"; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default

build-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize

# The macOS x86-64 modules, cross-built with clang and ld64.lld (build/maci64).
build-maci64: deps
	cmake --preset maci64
	cmake --build --preset maci64

# A stand-in MATLAB installation laid out from the stand-in host, for the
# matlab preset: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a>
# (ARCH=maci64: one of text stubs, for the matlab-maci64 preset)
matlab-root: build
	@if [ -z "$(DIR)" ] || [ -z "$(RELEASE)" ]; then \
	  echo "usage: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a> [ARCH=glnxa64|maci64]"; exit 1; fi
	cmake -DDIR="$(DIR)" -DRELEASE="$(RELEASE)" -DHOST_DIR="$(CURDIR)/build/host" $(if $(ARCH),-DARCH=$(ARCH)) \
	      -P platform/matlab_root.cmake

# Both runs, each shown as it goes and kept in build/ctest-<preset>.log, then one
# closing line; a failed suite in either run fails the make.
test: build build-sanitize build-maci64
	@status=0; passed=""; report=""; \
	for preset in default sanitize; do \
	  { ctest --preset $$preset 2>&1; echo $$? > build/ctest-$$preset.rc; } | tee build/ctest-$$preset.log; \
	  line=$$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' build/ctest-$$preset.log | tail -n 1); \
	  total=$$(echo "$$line" | sed -n 's/.* out of \([0-9]*\).*/\1/p'); \
	  failed=$$(echo "$$line" | sed -n 's/.*passed, \([0-9]*\) tests\{0,1\} failed.*/\1/p'); \
	  name=$$preset; [ $$preset = sanitize ] && name="under ASan/UBSan"; \
	  if [ "$$(cat build/ctest-$$preset.rc)" = 0 ] && [ -n "$$total" ]; then \
	    passed="$$passed$${passed:+, }$$total $$name"; report="$$report$${report:+; }$$name: $$total passed"; \
	  else \
	    status=1; report="$$report$${report:+; }$$name: $${failed:-?} of $${total:-?} FAILED"; \
	  fi; \
	done; \
	if [ $$status = 0 ]; then echo "all suites passed: $$passed"; else \
	  echo "make test FAILED: $$report (logs: build/ctest-default.log, build/ctest-sanitize.log)"; exit 1; fi

# The other Debian systems the toolbox supports, each in a chroot of its own
# under build/distros (tests/distros/test_distros.sh).
SUITES ?= trixie sid
test-distros:
	@bash tests/distros/test_distros.sh $(SUITES)

demo: build
	$(OCTAVE) --eval "addpath(fullfile(pwd, 'build', 'octave')); run(fullfile(pwd, 'octave', 'demo.m'))"

bench: build
	bash bench/run_all.sh

.PHONY: package install
package:
	sh package/make_package.sh build

PREFIX ?= $(or $(CMAKE_INSTALL_PREFIX),/usr/local)
install: build
	cmake --install build/cmake/default --prefix "$(PREFIX)"

fuzz: build
	bash tests/fuzz/run.sh fuzz build/cmake/default/fuzz
	bash tests/fuzz/octave_leaks.sh build/octave

clean:
	rm -rf build
