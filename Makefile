# Thin wrapper over the CMake presets. `make run` builds and starts the game,
# `make test` builds and runs every test.
PRESET ?= $(if $(CI),ci,release)
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-sanitize bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake --preset $(PRESET)
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	cd build/$(PRESET)/install && HVVKR_INSTALLPATH="$$PWD" ../source/main/hvvkr

test: build
	ctest --preset $(PRESET) -j $(JOBS)

test-sanitize:
	@$(MAKE) --no-print-directory test PRESET=sanitize

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.05; done

clean:
	rm -rf build
