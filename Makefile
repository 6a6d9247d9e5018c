# The two commands README.md names first: `make run` and `make test`.
JOBS  := $(shell nproc)
NATIVE := build/native
WIN32  := build/win32
BENCH  := build/bench
BENCH_WIN32 := build/bench-win32
ASAN   := build/asan
FUZZ   := build/fuzz
# Seconds each fuzz target runs in `make fuzz` and inside `make test`.
FUZZ_SECONDS      ?= 60
FUZZ_TEST_SECONDS ?= 15
# The tree of the program `make install` and `make deb` lay out.
INSTALLED := build/installed
# Where `make install` puts the files, below DESTDIR when that is set.
PREFIX ?= /usr/local
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# The trees `make test` builds fail on any warning.
STRICT := -DSTAMPORA_WARNINGS_AS_ERRORS=ON

.PHONY: all deps native win32 test test-native test-win32 run bench clean
.PHONY: asan fuzz-build fuzz test-asan test-fuzz bench-window bench-growth bench-journal dist dist-check tidy
.PHONY: install uninstall installed-program deb format

all: native win32

deps:
	@scripts/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(STRICT)
	cmake --build $(NATIVE) -j$(JOBS)

win32: deps
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake $(STRICT)
	cmake --build $(WIN32) -j$(JOBS)

# The native suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS=$(SANITIZE)" "-DCMAKE_CXX_FLAGS=$(SANITIZE)" $(STRICT)
	cmake --build $(ASAN) -j$(JOBS)

fuzz-build: deps
	cmake -S . -B $(FUZZ) -DSTAMPORA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 $(STRICT)
	cmake --build $(FUZZ) -j$(JOBS)

test: native win32 asan fuzz-build
	$(MAKE) --no-print-directory tidy test-native test-win32 test-asan test-fuzz

test-native:
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

test-win32:
	scripts/run-win32-suite.sh $(WIN32) ctest --test-dir $(WIN32) --output-on-failure -j$(JOBS)

test-asan:
	ctest --test-dir $(ASAN) --output-on-failure -j$(JOBS)

test-fuzz:
	STAMPORA_FUZZ_SECONDS=$(FUZZ_TEST_SECONDS) ctest --test-dir $(FUZZ) --output-on-failure -j$(JOBS)

# Each fuzz target for FUZZ_SECONDS on its corpus in build/fuzz/corpus; findings and
# logs land in build/fuzz/findings.
fuzz: fuzz-build
	STAMPORA_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(FUZZ) --output-on-failure -j$(JOBS)
	@grep -H 'stat::number_of_executed_units' $(FUZZ)/findings/*.log

# The checks of .clang-tidy over the sources the native tree compiles, all of them, in
# parallel: a minute and a half on two cores, the first step of `make test`.
tidy: native
	tests/tidy.sh . $(NATIVE) $(JOBS)

# Lays the C++ sources out as .clang-format says; `make test` fails on any file that differs.
format: deps
	tests/source-format.sh . --fix

run: win32
	scripts/run-window.sh $(WIN32)

# Speed and memory against the peers and the floors, in a Release tree of its own.
bench: deps
	@scripts/install-deps.sh ziptool strip-nondeterminism time
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target stampora_bench stampora
	python3 bench/compare.py $(BENCH) --markdown $(BENCH)/results.md
	python3 bench/jobs-bench.py $(BENCH) --markdown $(BENCH)/results.md
	$(MAKE) --no-print-directory bench-journal
	$(MAKE) --no-print-directory bench-window
	$(MAKE) --no-print-directory bench-growth

# The window under Wine, in a win32 Release tree of its own: its load of 100,000 entries,
# of 1,000,000 and 2,000,000 (names in order and shuffled) against the native Release
# `stampora list`, the clicks and keys that change the selection of 100,000 and 1,000,000
# rows, its sorts of 1,000,000 by each column, and its answers during a touch of 1,000,000
# and the reload after it.
bench-window: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target stampora
	cmake -S . -B $(BENCH_WIN32) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	cmake --build $(BENCH_WIN32) -j$(JOBS) --target window_load_bench window_response_bench window_sort_bench
	bench/window/run.sh $(BENCH_WIN32) $(BENCH)

# The touch's three guarantees against the floor programs of FLOORS (built from their
# sources) and the touch before the journal, on the disk, in /dev/shm and on an ext4 in a
# loop file; the table goes to build/bench/results.md too.
FLOORS ?= ../shared/bench
bench-journal: deps
	@scripts/install-deps.sh zlib1g-dev strace
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target stampora
	python3 bench/journal-bench.py $(BENCH) --floors $(FLOORS) --markdown $(BENCH)/results.md

# Whole processes on archives of 10,000 to 1,000,000 entries, against the floor program,
# with the 32-bit command line's listing under Wine.
bench-growth: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target stampora stampora_floor
	cmake -S . -B $(BENCH_WIN32) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	cmake --build $(BENCH_WIN32) -j$(JOBS) --target stampora
	scripts/run-win32-suite.sh $(BENCH_WIN32) python3 bench/growth.py $(BENCH) \
	  --win32-cli $(BENCH_WIN32)/ui/stampora-cli.exe --markdown $(BENCH)/growth.md

# The release archives in dist/, built from scratch in trees of their own.
dist: deps
	JOBS=$(JOBS) scripts/make-dist.sh dist

# The release of the current commit built twice, in two folders, compared byte by byte.
dist-check: deps
	JOBS=$(JOBS) scripts/dist-check.sh build/dist-check

# The program as installed and packaged, from the native build packages alone: Release,
# with the distribution's hardening flags, no tests.
installed-program:
	@scripts/install-deps.sh --native
	cmake -S . -B $(INSTALLED) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_INSTALLED=ON
	cmake --build $(INSTALLED) -j$(JOBS) --target stampora

# The program (stripped), its man page, the completions and the documents under PREFIX,
# below DESTDIR when that is set, with the manifest of it all in PREFIX/share/stampora.
install: installed-program
	scripts/install.sh $(INSTALLED) "$(PREFIX)" "$(DESTDIR)"

# Removes what `make install` laid out under the same PREFIX and DESTDIR, by that manifest;
# refuses when there is none.
uninstall:
	scripts/uninstall.sh "$(PREFIX)" "$(DESTDIR)"

# dist/stampora_VERSION_ARCH.deb, from the same tree as `make install`.
deb: installed-program
	scripts/make-deb.sh $(INSTALLED) dist

clean:
	rm -rf build dist
