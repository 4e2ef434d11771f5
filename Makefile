# Front door of the project. Each target installs what it needs first.
#   make run    build (Release) and run the engine on the demo game
#   make test   build with AddressSanitizer + UBSan and run every test
#   make bench  build (Release) and run the benchmarks
#   make fuzz   build the libFuzzer targets with clang and run each one
#               (FUZZ_SECONDS each, or as FUZZ_FLAGS says)
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# What each fuzz target is told; -runs=0 replays its seeds only, once.
FUZZ_FLAGS  ?= -max_total_time=$(FUZZ_SECONDS)
BUILD       ?= build

.PHONY: run test bench fuzz deps clean

deps:
	@bash tools/install-deps.sh

$(BUILD)/release/build.ninja: | deps
	cmake -S . -B $(BUILD)/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZU_TESTS=OFF

run: deps $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS)
	@bash tools/run-demo.sh $(BUILD)/release

test: deps
	cmake -S . -B $(BUILD)/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZU_SANITIZE=ON -DZU_TESTS=ON
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZU_TESTS=OFF -DZU_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	@set -e; for p in $$(cat $(BUILD)/bench/bench-programs.txt); do \
	  echo "== $$p"; find $(BUILD)/bench -name $$p -type f -executable -exec {} \; ; done

fuzz:
	@WITH_FUZZ=1 bash tools/install-deps.sh
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZU_TESTS=OFF -DZU_FUZZ=ON
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@set -e; for p in $$(cat $(BUILD)/fuzz/fuzz-programs.txt); do \
	  echo "== $$p ($(FUZZ_FLAGS))"; mkdir -p $(BUILD)/fuzz/corpus/$$p; \
	  seeds=$(CURDIR)/fuzz/corpus/$${p#fuzz_}; [ -d $$seeds ] || seeds=; \
	  $$(find $(CURDIR)/$(BUILD)/fuzz -name $$p -type f -executable) $(FUZZ_FLAGS) \
	    $(CURDIR)/$(BUILD)/fuzz/corpus/$$p $$seeds; done

clean:
	rm -rf $(BUILD)
