# Thin wrapper over the CMake presets. `make run` builds and starts the game,
# `make test` builds and runs every test.
PRESET ?= $(if $(CI),ci,release)
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-sanitize test-tsan fuzz bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

# The game ends with 255 after its exit path (and 0 when it never got that
# far): neither is an error of make's.
run: build
	cd build/$(PRESET)/install && HVVKR_INSTALLPATH="$$PWD" ./hvvkr; \
	  status=$$?; [ $$status -eq 0 ] || [ $$status -eq 255 ] || exit $$status

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test PRESET=sanitize

# The tests of the worker threads (OS layer, mouse cursor) under ThreadSanitizer.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	cd build/tsan/tests/platform/os/work/test_os && ../../test_os
	cd build/tsan/tests/lib/gui/work/test_gui && ../../test_gui
	cd build/tsan/tests/source/main/work/test_main && ../../test_main

# Each fuzz target runs briefly on the readers of files that reach the game.
FUZZ_SECONDS ?= 20
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for f in fuzz_unzip fuzz_arc; do \
	  mkdir -p build/fuzz/corpus/$$f && \
	  build/fuzz/tests/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 \
	    -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$f || exit 1; \
	done

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.05; done

clean:
	rm -rf build
