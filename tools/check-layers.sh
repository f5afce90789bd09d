#!/usr/bin/env bash
# Checks that every #include in src/ points down the layers, so that no include cycle can form
# between directories and no program directory reaches into app/:
#   text < platform/pc98 < platform/{dos,terminal,headless} < core < console < listing
#        < fileops < navigation < commands < app
# Prints each include that points up or sideways and exits 1 when there is one.
set -eu
cd "$(dirname "$0")/../src"
rank() {
  case "$1" in
    text) echo 0 ;;
    platform/pc98) echo 1 ;;
    platform/dos | platform/terminal | platform/headless) echo 2 ;;
    core) echo 3 ;;
    console) echo 4 ;;
    listing) echo 5 ;;
    fileops) echo 6 ;;
    navigation) echo 7 ;;
    commands) echo 8 ;;
    app) echo 9 ;;
    *) echo unknown ;;
  esac
}
status=0
while IFS= read -r file; do
  from=$(dirname "$file")
  from_rank=$(rank "$from")
  if [ "$from_rank" = unknown ]; then
    echo "$file: a directory outside the layers"
    status=1
    continue
  fi
  while IFS= read -r target; do
    to=$(dirname "$target")
    to_rank=$(rank "$to")
    if [ "$to_rank" = unknown ]; then
      echo "$file includes $target: a directory outside the layers"
      status=1
    elif [ "$to" != "$from" ] && { [ "$to_rank" -gt "$from_rank" ] ||
      { [ "$to_rank" -eq "$from_rank" ] && [ "$from_rank" -eq 2 ]; }; }; then
      echo "$file includes $target: $to lies above or beside $from"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cc' | sed 's|^\./||' | sort)
exit $status
