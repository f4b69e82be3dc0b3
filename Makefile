# The two set-up commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build build-asan test-asan bench clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTYCOON_SANITIZE=ON -DTYCOON_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

run: build
	./build/bin/tycoon $(ARGS)

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-asan
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench: build
	./build/bin/bench_prefs
	./build/bin/bench_frame

clean:
	rm -rf build build-asan
