#!/usr/bin/env bash
# Makes the archives of the window's benchmarks and runs them under Wine, on a display of
# their own, each in a process of its own: the load of 100,000 entries with the touch of
# the selection and the gestures that change it; the loads of 1,000,000 and 2,000,000
# entries, names in order and shuffled, each against the native `stampora list` of the
# same archive timed just before it; the gestures that change the selection at 1,000,000;
# the sorts of 1,000,000 by each column, names in order and shuffled; then how the window
# answers during a touch of 1,000,000 and the reload after it.
# Usage: run.sh BUILD_DIR NATIVE_BUILD_DIR (a win32 tree with the window's benchmarks built,
# a native one with stampora)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)/cli/stampora
archives="$build/archives"
loads=(tiny-1000000 shuffled-1000000 tiny-2000000 shuffled-2000000)
python3 "$root/bench/make-archives.py" "$archives" many-100000.zip "${loads[@]/%/.zip}"
window() {
  "$root/scripts/run-win32-suite.sh" "$build" "$root/cmake/wine-run.sh" "$build/bench/window/$1.exe" "${@:2}"
}
window window_load_bench "Z:$archives/many-100000.zip" 5
for archive in "${loads[@]}"; do
  window window_load_bench "Z:$archives/$archive.zip" 3 loads \
    "$(python3 "$here/native-scan.py" "$native" "$archives/$archive.zip" 5)"
done
window window_load_bench "Z:$archives/tiny-1000000.zip" 3 selection
window window_sort_bench "Z:$archives/tiny-1000000.zip" 2
window window_sort_bench "Z:$archives/shuffled-1000000.zip" 2
window window_response_bench "Z:$archives/tiny-1000000.zip" 3
