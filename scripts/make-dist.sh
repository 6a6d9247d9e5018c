#!/usr/bin/env bash
# Builds the release from scratch, in build trees of its own, into OUT_DIR (default dist/):
#   stampora-VERSION-win32.zip           Stampora.exe, stampora-cli.exe, README.txt, LICENSE,
#                                        THIRD-PARTY-NOTICES.txt, SHA256SUMS
#   stampora-VERSION-win32.msi           the installer of the same files but SHA256SUMS
#                                        (scripts/make-msi.sh)
#   stampora-VERSION-linux-x86_64.tar.gz the static stampora, its man page stampora.1, the
#                                        completions stampora.bash, _stampora and
#                                        stampora.fish, json.md, README.txt, LICENSE,
#                                        THIRD-PARTY-NOTICES.txt, SHA256SUMS
#   SHA256SUMS                           the checksums of the two archives and the installer
# Every byte follows from the sources and SOURCE_DATE_EPOCH (default: the last commit's time).
# Usage: make-dist.sh [OUT_DIR]; JOBS sets the build's parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
jobs=${JOBS:-4}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
export TZ=UTC LC_ALL=C
umask 022

win32="$root/build/dist-win32" linux="$root/build/dist-linux" stage="$root/build/dist-stage"
rm -rf "$win32" "$linux" "$stage"
cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_RELEASE=ON >/dev/null
cmake --build "$linux" -j"$jobs" --target stampora
cmake -S "$root" -B "$win32" -DCMAKE_BUILD_TYPE=Release -DSTAMPORA_RELEASE=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$win32" -j"$jobs" --target Stampora stampora

version=$(sed -n 's/^#define STAMPORA_VERSION "\(.*\)"$/\1/p' "$linux/generated/StamporaVersion.h")
stampora="$linux/cli/stampora"

# README.txt of each archive, the help naming that archive's command-line program.
readme() {
  local program=$1
  sed -e "s/@VERSION@/$version/g" -e "s/@PROGRAM@/$program/g" "$root/docs/release-README.txt"
  for command in "" list touch; do
    # shellcheck disable=SC2086
    "$stampora" $command --help | sed "s/^Usage: stampora/Usage: $program/"
    echo
  done
}
notices="$linux/THIRD-PARTY-NOTICES.txt"
mkdir -p "$stage"

# Files in name order, with fixed modes and the commit's time, and their checksums beside them.
fill() {
  local dir=$1 program=$2; shift 2
  mkdir -p "$dir"
  cp "$@" "$notices" "$root/LICENSE" "$dir/"
  readme "$program" >"$dir/README.txt"
  chmod 644 "$dir"/*
  for program in "$dir"/stampora "$dir"/*.exe; do
    [ ! -e "$program" ] || chmod 755 "$program"
  done
  (cd "$dir" && ls | grep -vx SHA256SUMS | sort | xargs sha256sum >SHA256SUMS)
  chmod 644 "$dir/SHA256SUMS"
  touch -d "@$SOURCE_DATE_EPOCH" "$dir" "$dir"/*
}

zipname="stampora-$version-win32.zip"
fill "$stage/win32" stampora-cli.exe "$win32/ui/Stampora.exe" "$win32/ui/stampora-cli.exe"
rm -f "$out/$zipname"
(cd "$stage/win32" && ls | sort | zip -X -q "$out/$zipname" -@)
# The entries' stamps and the file's own time, by our own command line.
"$stampora" touch --source-date-epoch --archive-time "$out/$zipname" >/dev/null

msiname="stampora-$version-win32.msi"
"$root/scripts/make-msi.sh" "$stage/win32" "$win32/ui/Stampora.ico" "$version" "$out/$msiname"

tarname="stampora-$version-linux-x86_64.tar.gz"
folder="stampora-$version-linux-x86_64"
# With the man page, the shells' completions and the JSON's description, as `make install`
# lays them out.
fill "$stage/$folder" stampora "$stampora" "$root/packaging/stampora.1" "$root/packaging/completions/stampora.bash" \
  "$root/packaging/completions/_stampora" "$root/packaging/completions/stampora.fish" "$root/docs/json.md"
tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
  -C "$stage" -cf - "$folder" | gzip -9n >"$out/$tarname"
touch -d "@$SOURCE_DATE_EPOCH" "$out/$tarname"

(cd "$out" && sha256sum "$tarname" "$zipname" "$msiname" >SHA256SUMS)

# The release checks itself: what each archive holds, the checksums inside, the version
# the program says, the stamps of the zip's entries, and that the installer installs the
# zip's files under its version.
fail() { echo "make-dist: $*" >&2; exit 1; }
check="$stage/check"
mkdir -p "$check/win32"
unzip -q "$out/$zipname" -d "$check/win32"
tar -xzf "$out/$tarname" -C "$check"
[ "$(cd "$check/win32" && ls | tr '\n' ' ')" = "LICENSE README.txt SHA256SUMS Stampora.exe THIRD-PARTY-NOTICES.txt stampora-cli.exe " ] ||
  fail "$zipname holds: $(ls "$check/win32")"
[ "$(cd "$check/$folder" && ls | tr '\n' ' ')" = "LICENSE README.txt SHA256SUMS THIRD-PARTY-NOTICES.txt _stampora json.md stampora stampora.1 stampora.bash stampora.fish " ] ||
  fail "$tarname holds: $(ls "$check/$folder")"
(cd "$check/win32" && sha256sum --quiet -c SHA256SUMS) || fail "checksums in $zipname"
(cd "$check/$folder" && sha256sum --quiet -c SHA256SUMS) || fail "checksums in $tarname"
[ "$("$check/$folder/stampora" --version)" = "stampora $version" ] || fail "--version is not $version"
grep -q '^Usage: stampora-cli.exe list' "$check/win32/README.txt" || fail "README.txt of $zipname does not name stampora-cli.exe"
grep -q '^Usage: stampora list' "$check/$folder/README.txt" || fail "README.txt of $tarname does not name stampora"
msiextract -C "$check/msi" "$out/$msiname" >/dev/null
installed="$check/msi/Program Files/Stampora"
[ "$(cd "$installed" && ls | tr '\n' ' ')" = "LICENSE README.txt Stampora.exe THIRD-PARTY-NOTICES.txt stampora-cli.exe " ] ||
  fail "$msiname installs: $(ls "$installed")"
for f in "$installed"/*; do cmp -s "$f" "$check/win32/${f##*/}" || fail "$msiname: ${f##*/} is not the zip's"; done
msiinfo export "$out/$msiname" Property | tr -d "\r" | grep -qx "ProductVersion	$version" || fail "$msiname is not version $version"
stamp=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')
"$stampora" list "$out/$zipname" | grep -qv "^$stamp" && fail "$zipname: entries not stamped $stamp"
echo "release $version in $out:"
(cd "$out" && ls -l "$zipname" "$msiname" "$tarname" SHA256SUMS)
