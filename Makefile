# The two set-up commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build build-asan test-asan bench soak-room references screenshots clean

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

build-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTYCOON_SANITIZE=ON -DTYCOON_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)

# The game in a window. Without a display (tycoon exits with status 69 and says so), one robot
# game narrated in the terminal instead.
run: build
	@./build/bin/tycoon $(ARGS); status=$$?; \
	if [ $$status -eq 69 ]; then ./build/bin/tycoon sim --games 1 --verbose; else exit $$status; fi

# Every test, then every test again under AddressSanitizer and UndefinedBehaviorSanitizer. The
# sanitizers' __tls_get_addr hook is off: up to GCC 13 it takes a thread-local block that malloc
# happened to place 16 bytes into a page for the header of a glibc older than 2.25 and reads a
# made-up range from before it; LeakSanitizer's tracer then crashed scanning it ("Tracer caught
# signal 11") at the end of a GL test now and then, with no leak. Reproduced with
# ASAN_OPTIONS=verbosity=2 ("glibc >=2.19 suspected" just before the crash).
test: build build-asan
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 TYCOON_SIM_TEST_GAMES=2 TYCOON_KILL_TEST_STRIDE=600 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan-suppressions.txt \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Draws the reference pictures of the picture tests afresh, for when the look changes on purpose
# (tests/engine/render/references/); look at them before keeping them.
references: build
	TYCOON_UPDATE_REFERENCES=1 ./build/bin/tycoon_tests --gtest_filter='*Reference*'

# Draws the pictures of the README and docs/how-to-play.md afresh (docs/screenshots/); a test
# checks they still match what this draws.
screenshots: build
	./build/bin/tycoon shot --docs docs/screenshots

bench: build
	./build/bin/bench_prefs
	./build/bin/bench_frame
	./build/bin/bench_sim
	./build/bin/bench_board
	./build/bin/bench_window
	./build/bin/bench_room
	./build/bin/bench_room_load

# The room service built with the sanitizers under 10 minutes of games coming and going: its memory
# must not grow and nothing may be reported when it stops (docs/room-service.md).
soak-room: build build-asan
	./build/bin/bench_room_load soak --service build-asan/bin/tycoon-room

clean:
	rm -rf build build-asan
