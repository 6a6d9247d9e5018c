#!/usr/bin/env bash
# Starts Stampora.exe under Wine on the current display with a sample archive made fresh
# for this run, so touching it is harmless.
# Usage: run-window.sh BUILD_DIR
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
  echo "run-window.sh: no display (DISPLAY is not set); the window needs one, e.g. an X session or Xvfb." >&2
  exit 1
fi
build=$(cd "$1" && pwd)
program="$build/ui/Stampora.exe"
[ -f "$program" ] || { echo "run-window.sh: $program is not built" >&2; exit 1; }

sample="$build/sample/sample.zip"
rm -rf "$build/sample"
mkdir -p "$build/sample"
python3 - "$sample" <<'PY'
import sys, zipfile
entries = {
    "readme.txt": "A sample archive for Stampora: touch it as you like.\n",
    "docs/guide.txt": "Tick Modify date or Modify time, pick a value and press Touch.\n" * 20,
    "docs/img/logo.bmp": "BM" + "\0" * 200,
    "src/main.c": "int main(void) { return 0; }\n",
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for i, (name, text) in enumerate(entries.items()):
        info = zipfile.ZipInfo(name, date_time=(2003, 7, 15, 14, 22, 36 - 2 * i))
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, text)
PY

# A prefix of its own: the test suite's prefix is set up for a display without a window manager.
export WINEPREFIX="$build/wineprefix-run" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec wine "$program" "$(winepath -w "$sample" 2>/dev/null)"
