# The two commands a new user needs: `make demo` and `make test`. Everything else is a helper.
JOBS ?= $(shell nproc)
CMAKE ?= cmake
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan
BENCH_BUILD ?= build-release
FUZZ_SECONDS ?= 60

.PHONY: all deps build test test-plain test-san test-tsan fuzz-smoke fuzz bench soak demo format clean windows \
        test-windows

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

test: deps test-plain test-san test-tsan fuzz-smoke test-windows

test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-san: deps
	$(CMAKE) -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQARNOLOG_SANITIZE=ON
	$(CMAKE) --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Field filter runs reading stored packets on worker threads while the store evicts them, under
# ThreadSanitizer (the engine only: Debian's Qt is not built for it).
test-tsan: deps
	$(CMAKE) -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARNOLOG_GUI=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	$(CMAKE) --build $(TSAN_BUILD) --target filter_tests -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/tests/filter/filter_tests --gtest_filter='FilterRun.*'

$(FUZZ_BUILD)/CMakeCache.txt:
	CC=clang CXX=clang++ $(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQARNOLOG_FUZZ=ON -DQARNOLOG_TESTS=OFF

# Every fuzz target runs for a bounded time on the project's seed corpus.
fuzz-smoke: deps $(FUZZ_BUILD)/CMakeCache.txt
	$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz: deps $(FUZZ_BUILD)/CMakeCache.txt
	$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) 1800

# The memory limit's long run, outside `make test`: 50,000,000 packets under 256 MiB, then
# 5,000,000 with autosave, every file read by tshark.
soak: build
	bash scripts/soak.sh $(BUILD)

bench: deps
	$(CMAKE) -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQARNOLOG_TESTS=OFF -DQARNOLOG_BENCH=ON
	$(CMAKE) --build $(BENCH_BUILD) -j $(JOBS)
	bash scripts/run-benchmarks.sh $(BENCH_BUILD)

# QarnoLog.dll and the tools for 32- and 64-bit Windows, cross-built with MinGW-w64 and the Qt
# for MinGW in ../shared/toolchains/ (or QARNOLOG_QT_MINGW_I686 / _X86_64): deployable folders
# build-win32/dist and build-win64/dist. Without that Qt it says so and skips (fails under CI).
windows: deps
	JOBS=$(JOBS) bash scripts/build-windows.sh

# Their tests under wine on Xvfb; the dissector is compared with the Linux build's.
test-windows: windows
	JOBS=$(JOBS) bash scripts/test-windows.sh $(CURDIR)/$(BUILD)/tools/qarnolog-dissect/qarnolog-dissect

demo: build
	bash scripts/run-demo.sh $(BUILD)

# The Debian package: $(PKG_BUILD)/qarnolog_<version>_<arch>.deb, made by CPack from a build
# for /usr without the tests, then checked by lintian (errors fail, warnings are shown).
PKG_BUILD ?= build-pkg
.PHONY: package
package: deps
	$(CMAKE) -S . -B $(PKG_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DQARNOLOG_TESTS=OFF
	$(CMAKE) --build $(PKG_BUILD) -j $(JOBS)
	cd $(PKG_BUILD) && cpack
	lintian --fail-on error $(PKG_BUILD)/qarnolog_*.deb

format:
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
