#!/usr/bin/env bash
# Makes the archives of the window's benchmarks and runs them under Wine, on a display of
# their own, each in a process of its own: the load of 100,000 entries with the touch of
# the selection, the load of 1,000,000, the sorts of 1,000,000 by each column, then how the
# window answers during a touch of 1,000,000 and the reload after it.
# Usage: run.sh BUILD_DIR (a win32 tree with window_load_bench and window_response_bench built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
archives="$build/archives"
python3 "$root/bench/make-archives.py" "$archives" many-100000.zip tiny-1000000.zip
"$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" \
  "$build/bench/window/window_load_bench.exe" "Z:$archives/many-100000.zip" 5
"$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" \
  "$build/bench/window/window_load_bench.exe" "Z:$archives/tiny-1000000.zip" 3 loads
"$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" \
  "$build/bench/window/window_sort_bench.exe" "Z:$archives/tiny-1000000.zip" 2
exec "$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" \
  "$build/bench/window/window_response_bench.exe" "Z:$archives/tiny-1000000.zip" 3
