#!/usr/bin/env bash
# Runs a command (the win32 CTest run) with one Xvfb display and one warm wineserver
# for the build tree's private prefix, and stops both afterwards.
# Usage: run-win32-suite.sh BUILD_DIR COMMAND...
set -euo pipefail
build=$(cd "$1" && pwd); shift
export STAMPORA_WINEPREFIX="$build/wineprefix"
export WINEPREFIX="$STAMPORA_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# Wine's background services must not inherit CTest's pipes, or CTest waits for them forever.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
# Xvfb runs no window manager; windows Wine leaves unmanaged hide at once instead of
# waiting two seconds each for a manager's answer.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
"$@"
