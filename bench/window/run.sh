#!/usr/bin/env bash
# Makes the 100,000-entry archive of the benchmarks and runs the window's load of it under
# Wine, on a display of its own.
# Usage: run.sh BUILD_DIR (a win32 tree with window_load_bench built)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
archives="$build/archives"
python3 "$root/bench/make-archives.py" "$archives" many-100000.zip
exec "$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" \
  "$build/bench/window/window_load_bench.exe" "Z:$archives/many-100000.zip" 5
