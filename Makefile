# Every target does its own set-up: a fresh Debian machine needs nothing else.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build test test-asan test-tsan bench fuzz play gallery format clean

all: build

setup:
	@bash scripts/setup

define configure
	@if [ ! -f $(1)/build.ninja ]; then cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS) >/dev/null; fi
endef

build: setup
	$(call configure,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build build -j $(JOBS)

# A suite that fails is run once more before the run counts as failed: the
# socket and thread tests run against loopback servers on a loaded machine.
# A second failure fails the run; the first one stays in the output.
CTEST_RETRY ?= --repeat until-pass:2

test: build
	@cd build && ctest --output-on-failure $(CTEST_RETRY) -j $(JOBS)

test-asan: setup
	$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCH=OFF)
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure $(CTEST_RETRY) -j $(JOBS) -LE nosanitize

test-tsan: setup
	$(call configure,build-tsan,-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DBUILD_BENCH=OFF)
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure $(CTEST_RETRY) -j $(JOBS) -L threaded -LE nosanitize

bench: build
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2 || exit 1; done

# Each fuzz target runs for FUZZ_SECONDS on a copy of its seed corpus.
FUZZ_SECONDS ?= 20
fuzz: setup
	$(call configure,build-fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
	@cmake --build build-fuzz -j $(JOBS)
	@bash scripts/run-fuzz build-fuzz/fuzz $(FUZZ_SECONDS)

play: build
	@bash scripts/play

# Every screen and box into out/gallery/ (index.html shows them on one page),
# each with its layout record, and what the layout checker finds in them.
gallery: build
	@bash scripts/gallery build out/gallery

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-tsan build-fuzz
