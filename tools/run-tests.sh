#!/usr/bin/env bash
# Runs every test of a build directory with ctest and prints one short line per result:
#   ok        0.02s  Suite.Name
# with the name last, so that no line is padded to the longest name. A failing test's line
# says FAILED (with ctest's reason when it is not a plain failure) and is followed by the
# test's output; ctest's summary and its list of failed tests come at the end, unchanged.
#   run-tests.sh BUILD_DIR [JOBS]
set -u
build=$1
jobs=${2:-$(nproc)}
result='^ *[0-9]+/[0-9]+ +Test +#[0-9]+: ([^ ]+) \.* *(\*\*\*)?(.*[^ ]) +([0-9.]+) sec$'

echo "tests of $build"
(cd "$build" && ctest --output-on-failure --no-label-summary -j "$jobs") 2>&1 |
  while IFS= read -r line; do
    if [[ $line =~ ^\ *Start\ +[0-9]+: || $line =~ ^Test\ project ]]; then
      continue
    elif [[ $line =~ $result ]]; then
      name=${BASH_REMATCH[1]} reason=${BASH_REMATCH[3]} seconds=${BASH_REMATCH[4]}
      case $reason in
        Passed) printf 'ok      %6ss  %s\n' "$seconds" "$name" ;;
        Skipped) printf 'skipped %6ss  %s\n' "$seconds" "$name" ;;
        Failed) printf 'FAILED  %6ss  %s\n' "$seconds" "$name" ;;
        *) printf 'FAILED  %6ss  %s (%s)\n' "$seconds" "$name" "$reason" ;;
      esac
    else
      printf '%s\n' "$line"
    fi
  done
exit "${PIPESTATUS[0]}"
