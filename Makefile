# Short commands for users; CMake (presets, Ninja) does the building.
#   make deps    install the Debian packages the toolbox needs (as root), or print the line that would
#   make demo    build, then a short tour of every command in GNU Octave beside Octave's own functions
#   make test    build, then every test suite, once more under AddressSanitizer and UBSan
#   make bench   build, then the side-by-side benchmarks
#   make fuzz    build, then fuzz every module (FUZZ_SECONDS, default 600, or FUZZ_RUNS inputs;
#                FUZZ_JOBS processes), then check the Octave modules for leaks under valgrind

DEBS := cmake ninja-build g++ make pkg-config binutils \
        libgtest-dev libgmock-dev libbenchmark-dev \
        octave liboctave-dev octave-statistics \
        librandom123-dev libboost-math-dev libopenblas64-dev libgsl-dev python3-numpy \
        clang-14 libclang-rt-14-dev valgrind

OCTAVE := octave-cli --norc --no-history --quiet

.PHONY: all deps build build-sanitize test demo bench fuzz clean

all: build

deps:
	@missing=""; \
	for p in $(DEBS); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then \
	  echo "deps: every package is installed"; \
	elif [ "$$(id -u)" = 0 ]; then \
	  echo "deps: installing$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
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

test: build build-sanitize
	ctest --preset default
	ctest --preset sanitize

demo: build
	$(OCTAVE) --eval "addpath(fullfile(pwd, 'build', 'octave')); run(fullfile(pwd, 'octave', 'demo.m'))"

bench: build
	bash bench/run_all.sh

fuzz: build
	bash tests/fuzz/run.sh fuzz build/cmake/default/fuzz
	bash tests/fuzz/octave_leaks.sh build/octave

clean:
	rm -rf build
