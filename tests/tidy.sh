#!/usr/bin/env bash
# The checks of .clang-tidy over every source a build tree compiles, in parallel; fails on
# any finding. The compiler's own warnings are the build's business, and clang does not
# know all of GCC's.
# Usage: tidy.sh SOURCE_DIR BUILD_DIR JOBS
set -u
source=$(realpath "$1")
exec run-clang-tidy-14 -p "$2" -quiet -j "$3" -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error \
  "^$source/(platform|archive|touch|windowrules|gui|components|ui|cli|tests|fuzz|bench)/"
