# Short commands for users; CMake (presets, Ninja) does the building.
#   make deps    install the Debian packages the demo needs (as root), or print the line that would
#   make deps-dev the same for every package of the tests, benchmarks and cross-builds
#   make demo    build, then a short tour of every command in GNU Octave beside Octave's own functions
#   make test    build, then every test suite, once more under AddressSanitizer and UBSan
#   make bench   build, then the side-by-side benchmarks
#   make package the Octave package build/numerictoolbox-<version>.tar.gz, for `pkg install`
#   make install build, then install the Octave modules and help texts in one folder,
#                $(PREFIX)/lib/numerictoolbox (PREFIX or CMAKE_INSTALL_PREFIX, default /usr/local)
#   make matlab-root DIR=<folder> RELEASE=<name>   a stand-in MATLAB installation for the matlab preset
#   make fuzz    build, then fuzz every module (FUZZ_SECONDS, default 600, or FUZZ_RUNS inputs;
#                FUZZ_JOBS processes), then check the Octave modules for leaks under valgrind

# The Debian packages: the demo's (make deps), and the rest for the tests,
# benchmarks, fuzzing and cross-builds (make deps-dev, which installs both).
# @octave-dev and @llvm are names chosen from what apt offers (platform/deps.sh).
DEMO_DEBS := octave @octave-dev cmake ninja-build make g++ librandom123-dev libopenblas64-dev
DEV_DEBS := pkg-config binutils libgtest-dev libgmock-dev libbenchmark-dev octave-statistics \
            libboost-math-dev libgsl-dev python3-numpy gdb gnuplot-nox valgrind @llvm

OCTAVE := octave-cli --norc --no-history --quiet

.PHONY: all deps deps-dev build build-sanitize build-maci64 matlab-root test demo bench fuzz clean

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

# A stand-in MATLAB installation laid out from the stand-in host, for the
# matlab preset: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a>
# (ARCH=maci64: one of text stubs, for the matlab-maci64 preset)
matlab-root: build
	@if [ -z "$(DIR)" ] || [ -z "$(RELEASE)" ]; then \
	  echo "usage: make matlab-root DIR=<folder> RELEASE=<release name, e.g. R2022a> [ARCH=glnxa64|maci64]"; exit 1; fi
	cmake -DDIR="$(DIR)" -DRELEASE="$(RELEASE)" -DHOST_DIR="$(CURDIR)/build/host" $(if $(ARCH),-DARCH=$(ARCH)) \
	      -P platform/matlab_root.cmake

# Both runs, each shown as it goes and kept in build/ctest-<preset>.log, then one
# closing line, which names the suites that were skipped; a failed suite in
# either run fails the make.
test: deps-dev build build-sanitize build-maci64
	@status=0; passed=""; report=""; \
	for preset in default sanitize; do \
	  { ctest --preset $$preset 2>&1; echo $$? > build/ctest-$$preset.rc; } | tee build/ctest-$$preset.log; \
	  line=$$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' build/ctest-$$preset.log | tail -n 1); \
	  total=$$(echo "$$line" | sed -n 's/.* out of \([0-9]*\).*/\1/p'); \
	  failed=$$(echo "$$line" | sed -n 's/.*passed, \([0-9]*\) tests\{0,1\} failed.*/\1/p'); \
	  name=$$preset; [ $$preset = sanitize ] && name="under ASan/UBSan"; \
	  skipped=$$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$$/\1/p' build/ctest-$$preset.log | paste -sd, - | sed 's/,/, /g'); \
	  [ -z "$$skipped" ] || name="$$name ($$skipped skipped)"; \
	  if [ "$$(cat build/ctest-$$preset.rc)" = 0 ] && [ -n "$$total" ]; then \
	    passed="$$passed$${passed:+, }$$total $$name"; report="$$report$${report:+; }$$name: $$total passed"; \
	  else \
	    status=1; report="$$report$${report:+; }$$name: $${failed:-?} of $${total:-?} FAILED"; \
	  fi; \
	done; \
	if [ $$status = 0 ]; then echo "all suites passed: $$passed"; else \
	  echo "make test FAILED: $$report (logs: build/ctest-default.log, build/ctest-sanitize.log)"; exit 1; fi

demo: build
	$(OCTAVE) --eval "addpath(fullfile(pwd, 'build', 'octave')); run(fullfile(pwd, 'octave', 'demo.m'))"

bench: deps-dev build
	bash bench/run_all.sh

.PHONY: package install
package:
	sh package/make_package.sh build

PREFIX ?= $(or $(CMAKE_INSTALL_PREFIX),/usr/local)
install: build

# One target at a time: deps-dev before the build it configures (ninja builds
# in parallel).
.NOTPARALLEL:
	cmake --install build/cmake/default --prefix "$(PREFIX)"

fuzz: deps-dev build
	bash tests/fuzz/run.sh fuzz build/cmake/default/fuzz
	bash tests/fuzz/octave_leaks.sh build/octave

clean:
	rm -rf build
