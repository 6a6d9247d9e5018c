#!/usr/bin/env bash
# Builds the release of the current commit twice, from two clones in two folders of
# different names, and compares every byte: each file of the two dist folders and each
# file inside the archives, and of an installer each table, stream and installed file.
# Fails naming every file that differs.
# Usage: dist-check.sh [WORK_DIR]; JOBS sets the builds' parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mkdir -p "${1:-$root/build/dist-check}" && cd "${1:-$root/build/dist-check}" && pwd)
commit=$(git -C "$root" rev-parse HEAD)
[ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ] ||
  echo "note: uncommitted changes are not part of the check; it builds $commit" >&2

first="$work/first" second="$work/second-folder"
rm -rf "$first" "$second"
for clone in "$first" "$second"; do
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  "$clone/scripts/make-dist.sh" "$clone/dist"
done

# Two folders, file by file; prints the differing names with Prefix before them.
differing() {
  local a=$1 b=$2 prefix=$3
  { (cd "$a" && find . -type f); (cd "$b" && find . -type f); } | sort -u | while read -r name; do
    cmp -s "$a/$name" "$b/$name" || echo "$prefix${name#./}"
  done
}

unpack() {
  mkdir -p "$2"
  case $1 in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.msi)
      mkdir -p "$2/tables"
      msidump -t -s -d "$2/tables" "$1" >/dev/null
      msiextract -C "$2/files" "$1" >/dev/null
      ;;
  esac
}

status=0
while read -r name; do
  status=1
  echo "differs: $name"
  case $name in
    *.zip | *.tar.gz | *.msi)
      rm -rf "$work/unpacked"
      unpack "$first/dist/$name" "$work/unpacked/a"
      unpack "$second/dist/$name" "$work/unpacked/b"
      differing "$work/unpacked/a" "$work/unpacked/b" "differs: $name: "
      ;;
  esac
done < <(differing "$first/dist" "$second/dist" "")
if [ "$status" -eq 0 ]; then
  echo "reproducible: both builds of $commit gave the same bytes:"
  cat "$first/dist/SHA256SUMS"
fi
exit "$status"
