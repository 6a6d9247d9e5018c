#!/usr/bin/env bash
# Installs what BUILD_DIR's install rules lay out (the program stripped, its man page, the
# shells' completions, the documents) under PREFIX, below DESTDIR when that is given, and
# keeps the manifest of every file laid out there: PREFIX/share/stampora/install-manifest.txt,
# so that `make uninstall` finds it whatever became of the build tree. Each install is also
# noted in the tree's install record (STAMPORA_INSTALL_RECORD, default .stampora-installs),
# so that an uninstall aimed elsewhere can name the installs there are.
# Usage: install.sh BUILD_DIR PREFIX [DESTDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
fail() { echo "install: $*" >&2; exit 2; }
[[ $2 == /* ]] || fail "PREFIX must be an absolute path, not '$2'"
[[ -z ${3:-} || $3 == /* ]] || fail "DESTDIR must be an absolute path, not '$3'"
prefix=$(realpath -m "$2")
destdir=${3:+$(realpath -m "$3")}
record=${STAMPORA_INSTALL_RECORD:-$root/.stampora-installs}

DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
manifest="$prefix/share/stampora/install-manifest.txt"
mkdir -p "$destdir${manifest%/*}"
# CMake's own manifest ends with no line feed.
{
  echo "$manifest"
  sed "s|^$destdir||" "$build/install_manifest.txt"
  echo
} | grep -v '^$' >"$destdir$manifest"
line="PREFIX=$prefix${destdir:+ DESTDIR=$destdir}"
{ [ -f "$record" ] && grep -vxF "$line" "$record"; echo "$line"; } >"$record.new" || true
mv "$record.new" "$record"
