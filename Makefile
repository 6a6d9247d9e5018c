# The two commands README.md names first: `make run` and `make test`.
JOBS  := $(shell nproc)
NATIVE := build/native
WIN32  := build/win32
BENCH  := build/bench

.PHONY: all deps native win32 test test-native test-win32 run bench clean

all: native win32

deps:
	@scripts/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(NATIVE) -j$(JOBS)

win32: deps
	cmake -S . -B $(WIN32) -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	cmake --build $(WIN32) -j$(JOBS)

test: native win32
	$(MAKE) --no-print-directory test-native test-win32

test-native:
	ctest --test-dir $(NATIVE) --output-on-failure -j$(JOBS)

test-win32:
	scripts/run-win32-suite.sh $(WIN32) ctest --test-dir $(WIN32) --output-on-failure -j$(JOBS)

run: win32
	scripts/run-window.sh $(WIN32)

# Speed and memory against the peers and the floors, in a Release tree of its own.
bench: deps
	@scripts/install-bench-deps.sh
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target stampora_bench $(if $(wildcard cli/CMakeLists.txt),stampora)
	python3 bench/compare.py $(BENCH) --markdown $(BENCH)/results.md

clean:
	rm -rf build
