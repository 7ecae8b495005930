# The two commands a newcomer needs: `make run` (the demo) and `make test` (every test).
# `make bench` and `make fuzz` measure and shake the code; see the README.

BUILD       ?= build
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 300
GENERATOR   := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps test fuzz-seeds run bench fuzz format clean

all: test

deps:
	@scripts/install-deps.sh

# Sanitized (address, undefined) build with warnings as errors, then every test.
test: deps
	@cmake -S . -B $(BUILD)/test $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	    -DVELDMOOR_SANITIZE=ON -DVELDMOOR_WERROR=ON -DVELDMOOR_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)/test -j $(JOBS)
	@cd $(BUILD)/test && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory fuzz-seeds

# The fuzz targets built with clang (as `make fuzz` builds them) and run once over their seeds:
# they keep building, and the inputs that once found faults keep passing.
fuzz-seeds:
	@cmake -S . -B $(BUILD)/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELDMOOR_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS)
	@for f in $(BUILD)/fuzz/tests/fuzz/fuzz_*; do \
	    name=$$(basename $$f); log=$(BUILD)/fuzz/$$name-seeds.log; \
	    $$f -runs=0 tests/fuzz/seeds/$$name >$$log 2>&1 || { cat $$log; echo "$$name: a seed fails"; exit 1; }; \
	done; echo "fuzz targets: every seed passes"

# Optimised build of the demo, run from a copy of data/ in the build tree.
run: deps
	@cmake -S . -B $(BUILD)/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DVELDMOOR_TESTS=OFF -DVELDMOOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD)/release -j $(JOBS) --target veldmoor
	@scripts/run-demo.sh $(abspath $(BUILD))

# Every benchmark, then a short summary: the ratios to the peers and the demo's figures. The
# single-threaded ones that are compared with a peer run pinned to one core (BENCH_CORE).
BENCH_CORE  ?= $(shell echo $$(( $$(nproc) - 1 )))
BENCH_PIN   := $(shell command -v taskset >/dev/null 2>&1 && echo "taskset -c $(BENCH_CORE)")
bench: deps
	@cmake -S . -B $(BUILD)/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	    -DVELDMOOR_TESTS=OFF -DVELDMOOR_BENCH=ON >/dev/null
	@cmake --build $(BUILD)/release -j $(JOBS)
	@summary=$(abspath $(BUILD))/release/bench/summary.txt; rm -f $$summary; \
	for b in $(BUILD)/release/bench/*_bench; do \
	    echo "== $$b"; \
	    case $$b in *scene_bench|*gfx2d_bench) pin="$(BENCH_PIN)";; *) pin="";; esac; \
	    VELDMOOR_BENCH_SUMMARY=$$summary $$pin $$b || exit 1; \
	done; \
	echo "== summary (ours / peer: CPU time lower is better, rates higher)"; cat $$summary

# Each fuzz target runs FUZZ_SECONDS (default 300) on its corpus under the sanitizers.
fuzz: deps
	@cmake -S . -B $(BUILD)/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELDMOOR_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS)
	@for f in $(BUILD)/fuzz/tests/fuzz/fuzz_*; do \
	    name=$$(basename $$f); corpus=$(BUILD)/fuzz/corpus/$$name; mkdir -p $$corpus; \
	    echo "== $$name ($(FUZZ_SECONDS) s)"; \
	    $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	        $$corpus tests/fuzz/seeds/$$name || exit 1; \
	done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
