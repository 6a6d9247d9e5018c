#!/usr/bin/env bash
# Removes what `make install` laid out under PREFIX (below DESTDIR when that is given), by the
# manifest the install kept there. Refuses, naming the installs this tree made, when there
# is no install of stampora under them, or when the manifest was made for another PREFIX.
# Usage: uninstall.sh PREFIX [DESTDIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "uninstall: $*" >&2; exit 2; }
[[ $1 == /* ]] || fail "PREFIX must be an absolute path, not '$1'"
[[ -z ${2:-} || $2 == /* ]] || fail "DESTDIR must be an absolute path, not '$2'"
prefix=$(realpath -m "$1")
destdir=${2:+$(realpath -m "$2")}
record=${STAMPORA_INSTALL_RECORD:-$root/.stampora-installs}
line="PREFIX=$prefix${destdir:+ DESTDIR=$destdir}"
manifest="$prefix/share/stampora/install-manifest.txt"

if [ ! -f "$destdir$manifest" ]; then
  known=""
  [ -s "$record" ] && known="; the installs made from this tree are: $(paste -sd, "$record" | sed 's/,/, /g')"
  fail "no stampora installed with $line (no $destdir$manifest)$known"
fi
made_for=$(head -n 1 "$destdir$manifest")
[ "$made_for" = "$manifest" ] || fail "$destdir$manifest was made for another PREFIX (${made_for%/share/stampora/install-manifest.txt}), not $prefix"

while IFS= read -r file; do
  [ "$file" = "$manifest" ] && continue
  if [ -e "$destdir$file" ] || [ -L "$destdir$file" ]; then
    echo "removing $destdir$file"
    rm -f "$destdir$file"
  fi
done <"$destdir$manifest"
rm -f "$destdir$manifest"
# The folders that are stampora's alone; the others are shared with other programs.
rmdir "$destdir$prefix/share/stampora" "$destdir$prefix/share/doc/stampora" 2>/dev/null || true
if [ -f "$record" ]; then
  grep -vxF "$line" "$record" >"$record.new" || true
  mv "$record.new" "$record"
fi
