#!/usr/bin/env bash
# Runs a window test program at 96, 120, 144 and 192 DPI, set through the registry as the
# control panel sets it, in a Wine prefix and server of its own: the suite's shared prefix
# stays at 96 DPI. The layout test runs at 96 DPI, then at 144 DPI before the rest there.
# Usage: at-dpis.sh PREFIX EMULATOR PROGRAM
set -u
prefix=$1; shift
export WINEPREFIX="$prefix" STAMPORA_WINEPREFIX="$prefix"
mkdir -p "$prefix"
# Its own server, kept for the runs; its services must not hold CTest's pipes.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

status=0
at() {
  local dpi=$1; shift
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
  echo "=== at $dpi DPI: $*"
  STAMPORA_TEST_DPI=$dpi "$@" || status=1
}
layout=--gtest_filter='LayoutAcrossDpi.*'
rest=--gtest_filter='-LayoutAcrossDpi.*'
at 96 "$@" "$rest"
at 96 "$@" "$layout"
at 144 "$@" "$layout"
at 144 "$@" "$rest"
at 120 "$@" "$rest"
at 192 "$@" "$rest"
exit $status
