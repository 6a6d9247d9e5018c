#!/usr/bin/env bash
# The Windows installer end to end, in a fresh Wine prefix and server of their own: an
# installer of an older version, silently, then this version's over it with
# stampora-cli.exe on PATH, then a silent uninstall; once more, uninstalled with the
# settings too. After each step the test program looks at what Windows sees: the entry in
# "Apps & features", the programs, the shortcut, Explorer's verbs, the window the verb
# opens, and that nothing is left but the user's settings.
# Usage: installer-test.sh BUILD_DIR WINDOW_PROGRAM CLI_PROGRAM ICON VERSION EMULATOR TEST_PROGRAM
set -euo pipefail
build=$1 window=$2 cli=$3 icon=$4 version=$5; shift 5
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$build/installer"
older=0.1.0
fail() { echo "installer-test: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/stage"
cp "$window" "$cli" "$root/LICENSE" "$work/stage/"
cp "$root/docs/release-README.txt" "$work/stage/README.txt"
cp "$root/packaging/THIRD-PARTY-NOTICES.head.txt" "$work/stage/THIRD-PARTY-NOTICES.txt"
for v in "$older" "$version"; do "$root/scripts/make-msi.sh" "$work/stage" "$icon" "$v" "$work/stampora-$v.msi"; done

# The package writes nothing of the user's associations but its own verbs and its own
# "Open with" entry.
others=$(msiinfo export "$work/stampora-$version.msi" Registry | tail -n +4 | cut -f2,3 |
  grep -v -P '^0\t(SystemFileAssociations\\\.[a-z0-9]+\\shell\\Stampora\.Touch\\|Applications\\Stampora\.exe\\)' || true)
[ -z "$others" ] || fail "registry keys outside the verbs and Open with: $others"

export WINEPREFIX="$work/wineprefix" STAMPORA_WINEPREFIX="$work/wineprefix"
# Wine would mirror the Start menu shortcut into this machine's own desktop menus.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
# Its services must not hold CTest's pipes.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

msiexec() {
  echo "=== msiexec $*"
  wine msiexec "$@" </dev/null >/dev/null 2>&1 || fail "msiexec $* failed with $?"
}
check() {
  local expected=$1; shift
  STAMPORA_EXPECTED_VERSION=$expected "$@" || fail "after the step above: $*"
}

msiexec /i "$work/stampora-$older.msi" /qn
STAMPORA_EXPECTED_ON_PATH=0 check "$older" "$@" --gtest_filter='Installed.OneEntry*:Installed.*Path*'
msiexec /i "$work/stampora-$version.msi" ADDTOPATH=1 /qn
STAMPORA_EXPECTED_ON_PATH=1 check "$version" "$@" --gtest_filter='Installed.*'
msiexec /x "$work/stampora-$version.msi" /qn
check "" "$@" --gtest_filter='Uninstalled.*'
msiexec /i "$work/stampora-$version.msi" /qn
msiexec /x "$work/stampora-$version.msi" REMOVESETTINGS=1 /qn
check "" "$@" --gtest_filter='Uninstalled.Nothing*:Forgotten.*'
