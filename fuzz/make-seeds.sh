#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora from the real writers (the test fixtures' script)
# and the test builder's odd cases (written by make-seed-files).
# Usage: make-seeds.sh CORPUS_DIR MAKE_SEED_FILES
set -euo pipefail
corpus=$1 tool=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/../tests/fixtures/make-writer-archives.sh" "$work"
"$tool" "$corpus" "$work"/*.zip
