#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on its corpus (which grows with what it finds),
# keeps its output in a log beside the findings and fails when it finds anything.
# Usage: run-fuzzer.sh TARGET CORPUS_DIR FINDINGS_DIR   (seconds: STAMPORA_FUZZ_SECONDS, default 15)
set -euo pipefail
target=$1 corpus=$2 findings=$3
name=$(basename "$target")
mkdir -p "$corpus" "$findings"
log="$findings/$name.log"
status=0
"$target" -max_total_time="${STAMPORA_FUZZ_SECONDS:-15}" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1 || status=$?
echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') executions"
[ "$status" -eq 0 ] || { tail -n 60 "$log"; exit "$status"; }
