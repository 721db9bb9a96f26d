# Every target does its own set-up: a fresh Debian machine needs nothing else.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all setup build test test-release test-clang test-asan test-tsan bench fuzz play gallery format clean

all: build

setup:
	@bash scripts/setup

# A build folder is configured once; CMAKE_FLAGS given later (CI passes
# -DWARNINGS_AS_ERRORS=ON) still reach a folder that exists.
define configure
	@if [ ! -f $(1)/build.ninja ]; then cmake -S . -B $(1) -G Ninja $(2) $(CMAKE_FLAGS) >/dev/null; \
	 elif [ -n "$(CMAKE_FLAGS)" ]; then cmake $(1) $(CMAKE_FLAGS) >/dev/null; fi
endef

build: setup
	$(call configure,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build build -j $(JOBS)

# Every test case is a ctest test of its own and runs once: a failure is a
# fault to mend, never something to run again.
test: build
	@cd build && ctest --output-on-failure -j $(JOBS)

# The same suite as an optimised build, where the compiler sees the most
# (and warns the most), and with clang, the other compiler users build with.
test-release: setup
	$(call configure,build-release,-DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=OFF)
	@cmake --build build-release -j $(JOBS)
	@cd build-release && ctest --output-on-failure -j $(JOBS)

test-clang: setup
	$(call configure,build-clang,-DCMAKE_BUILD_TYPE=Debug -DBUILD_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
	@cmake --build build-clang -j $(JOBS)
	@cd build-clang && ctest --output-on-failure -j $(JOBS)

test-asan: setup
	$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address -DBUILD_BENCH=OFF)
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE nosanitize

test-tsan: setup
	$(call configure,build-tsan,-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DBUILD_BENCH=OFF)
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure -j $(JOBS) -L threaded -LE nosanitize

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
	rm -rf build build-release build-clang build-asan build-tsan build-fuzz
