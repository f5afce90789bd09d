#!/usr/bin/env bash
# Runs each libFuzzer harness of a fuzz build for a set time:
#   run-fuzz.sh BUILD_DIR SECONDS MERGE HARNESS...
# New inputs collect in BUILD_DIR/fuzz-corpus/<harness> (the seeds in tests/fuzz/corpus are only
# read); with MERGE=1 the ones that reach new code are merged into tests/fuzz/corpus/<harness>.
# A crash input is saved under tests/fuzz/crashes/<harness>/ and the run ends with status 1.
set -u
build=$1 seconds=$2 merge=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
# The harnesses' host trees: a crash leaves its tree behind, inside the build directory.
export TMPDIR=$(cd "$build" && pwd)/tmp
mkdir -p "$TMPDIR"
failed=()
for name in "$@"; do
  program=$build/fuzz_$name
  work=$build/fuzz-corpus/$name
  crashes=$here/crashes/$name
  log=$build/fuzz-$name.log
  mkdir -p "$work" "$crashes" "$here/corpus/$name"
  dict=()
  [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
  echo "fuzz $name: ${seconds}s (log $log)"
  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${dict[@]}" "$work" "$here/corpus/$name" >"$log" 2>&1
  status=$?
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$log" | sed 's/^/  /'
  if [ $status -ne 0 ]; then
    failed+=("$name")
    echo "  FAILED (status $status):"
    grep -E 'invariant broken|ERROR: |SUMMARY: |Test unit written to' "$log" | head -5 | sed 's/^/  /'
  elif [ "$merge" = 1 ]; then
    "$program" -merge=1 "$here/corpus/$name" "$work" >>"$log" 2>&1 &&
      echo "  merged: $(ls "$here/corpus/$name" | wc -l) inputs in tests/fuzz/corpus/$name"
  fi
  rmdir "$crashes" 2>/dev/null || true
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]}; crash inputs are under tests/fuzz/crashes/" >&2
  exit 1
fi
echo "fuzz: every harness ran clean"
