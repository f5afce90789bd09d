# make run: build and start Kavri on the current directory.
# make test: install what is missing, build (plain and with sanitizers) and run every test.
# make bench: the benchmarks of the listing, then Kavri beside the tools a user would pick
# instead (bench/compare), with the copy comparison of bench/copy_compare when it is there.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: all run test deps build build-asan format clean bench

all: build

deps:
	@bash tools/ensure-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAVRI_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/kavri

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench:
	@bash tools/ensure-deps.sh bench
	@$(MAKE) --no-print-directory build
	@if [ -x $(BUILD)/kavri_bench ]; then ./$(BUILD)/kavri_bench --benchmark_min_time=0.2; \
	else echo "Google Benchmark is not installed: the listing benchmarks are skipped"; fi
	@./$(BUILD)/kavri_compare --kavri $(BUILD)/kavri --probe $(BUILD)/kavri_callgrind_probe \
	  --copy-script bench/copy_compare

format:
	@clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
