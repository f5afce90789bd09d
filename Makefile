# make run: build Kavri alone (a compiler, CMake and iconv are all it needs) and start it on
#   the current directory.
# make test: install what is missing, build the tests (plain and with sanitizers, warnings as
#   errors) and run every one.
# make bench: the benchmarks of the listing, then Kavri beside the tools a user would pick
#   instead (bench/compare), with the copy comparison of bench/copy_compare when it is there.
# make install / make uninstall: a stripped release build of kavri and its manual page under
#   $(DESTDIR)$(PREFIX).
# make fuzz: the fuzz harnesses built with clang and libFuzzer, each run for FUZZ_SECONDS;
#   FUZZ_MERGE=1 merges inputs that reach new code into tests/fuzz/corpus, FUZZ_HARNESSES picks
#   some (the names of tests/fuzz/<name>_fuzz.cc); crash inputs land in tests/fuzz/crashes.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_MERGE ?= 0
FUZZ_HARNESSES ?= $(patsubst tests/fuzz/%_fuzz.cc,%,$(wildcard tests/fuzz/*_fuzz.cc))
PREFIX ?= /usr/local
DESTDIR ?=
BINDIR = $(PREFIX)/bin
MANDIR = $(PREFIX)/share/man

TEST_OPTIONS = -DKAVRI_TESTS=ON -DKAVRI_WERROR=ON

.PHONY: all run test deps test-deps build build-tests build-asan bench fuzz release install \
	uninstall format clean

all: build

deps:
	@bash tools/ensure-deps.sh build

test-deps:
	@bash tools/ensure-deps.sh test

# The program alone. A build directory configured by make test keeps its options; only the
# program's own targets are built here either way.
build: deps
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target kavri -j $(JOBS)

run: build
	@./$(BUILD)/kavri

build-tests: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(TEST_OPTIONS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: test-deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKAVRI_SANITIZE=ON $(TEST_OPTIONS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

test: build-tests build-asan
	@bash tools/run-tests.sh $(BUILD) $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  bash tools/run-tests.sh $(ASAN_BUILD) $(JOBS)

bench:
	@bash tools/ensure-deps.sh bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVRI_BENCH=ON >/dev/null
	@cmake --build $(BUILD) --target kavri kavri_bench kavri_compare kavri_callgrind_probe \
	  -j $(JOBS)
	@./$(BUILD)/kavri_bench --benchmark_min_time=0.2
	@./$(BUILD)/kavri_compare --kavri $(BUILD)/kavri --probe $(BUILD)/kavri_callgrind_probe \
	  --copy-script bench/copy_compare

fuzz:
	@bash tools/ensure-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKAVRI_FUZZ=ON -DKAVRI_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_harnesses -j $(JOBS)
	@bash tests/fuzz/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_MERGE) $(FUZZ_HARNESSES)

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_INSTALL_BINDIR=bin -DCMAKE_INSTALL_MANDIR=share/man >/dev/null
	@cmake --build $(RELEASE_BUILD) --target kavri -j $(JOBS)

install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)" --strip

uninstall:
	rm -f "$(DESTDIR)$(BINDIR)/kavri" "$(DESTDIR)$(MANDIR)/man1/kavri.1"

format:
	@clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
