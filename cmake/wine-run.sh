#!/usr/bin/env bash
# Runs one Windows program under Wine with the build tree's private prefix.
set -u
: "${STAMPORA_WINEPREFIX:=$(cd "$(dirname "$0")/.." && pwd)/build/win32/wineprefix}"
export WINEPREFIX="$STAMPORA_WINEPREFIX"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
