# Thin wrapper over the CMake presets. `make run` builds and starts the game,
# `make test` builds and runs every test.
PRESET ?= $(if $(CI),ci,release)
JOBS ?= $(shell nproc)

.PHONY: deps build run test test-sanitize test-tsan fuzz bench soak clean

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

# CTEST_ARGS: more options for ctest.
CTEST_ARGS ?=
test: build
	ctest --preset $(PRESET) -j $(JOBS) $(CTEST_ARGS)

# The tests labelled slow_under_sanitizers (the short games of the medium
# and large galaxies) are left out here.
test-sanitize:
	@$(MAKE) --no-print-directory test PRESET=sanitize CTEST_ARGS='-LE slow_under_sanitizers'

# The tests of the worker threads (OS layer, mouse cursor) under ThreadSanitizer.
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	cd build/tsan/tests/platform/os/work/test_os && ../../test_os
	cd build/tsan/tests/lib/gui/work/test_gui && ../../test_gui
	cd build/tsan/tests/source/main/work/test_main && ../../test_main
	cd build/tsan/tests/platform/krx/work/test_krx && ../../test_krx --gtest_filter='KrxTilesWorkers*'

# Each fuzz target runs FUZZ_SECONDS on the readers of files and packets that
# reach the game, from its seeds - the committed corpus tests/fuzz/corpus/<t>
# and the seeds the build writes - gathered in the scratch corpus
# build/fuzz/corpus/<t> (kept between runs), with tests/fuzz/<t>.dict as its
# dictionary where there is one. Each run's output goes to build/fuzz/<t>.log;
# a finding prints its end and fails, leaving the input in build/fuzz/.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := fuzz_pref fuzz_lexicon fuzz_picture fuzz_font fuzz_wdf fuzz_gamedb fuzz_saveblocks \
                fuzz_orders fuzz_ordpacket fuzz_aiload fuzz_loadgame fuzz_unzip fuzz_arc fuzz_tacfile \
                fuzz_weight fuzz_buildreq
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@root="$(CURDIR)/build/fuzz"; for f in $(FUZZ_TARGETS); do \
	  corpus="$$root/corpus/$$f"; mkdir -p "$$corpus" || exit 1; \
	  for seeds in "$$root/tests/fuzz/seeds/$$f" "$(CURDIR)/tests/fuzz/corpus/$$f"; do \
	    if [ -d "$$seeds" ]; then cp "$$seeds"/* "$$corpus"/ || exit 1; fi; \
	  done; \
	  dict=; if [ -f "$(CURDIR)/tests/fuzz/$$f.dict" ]; then dict="-dict=$(CURDIR)/tests/fuzz/$$f.dict"; fi; \
	  if ! "$$root/tests/fuzz/$$f" -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 $$dict \
	      -artifact_prefix="$$root/$$f-" "$$corpus" > "$$root/$$f.log" 2>&1; then \
	    tail -n 60 "$$root/$$f.log"; echo "$$f: a finding (build/fuzz/$$f.log)"; exit 1; \
	  fi; \
	  echo "$$f: $$(grep -E '^#[0-9]+[[:space:]]+DONE' "$$root/$$f.log" | tail -n 1)"; \
	done

bench: build
	@for b in build/$(PRESET)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.05; done

# Long games of a large galaxy under the sanitizers, with the id check (by
# hand, not in CI; hours): SOAK_ARGS passes .ci/soak's options, e.g.
# SOAK_ARGS='--turns 30 --seeds "1 7"'.
SOAK_ARGS ?=
soak: deps
	@bash .ci/soak $(SOAK_ARGS)

clean:
	rm -rf build
