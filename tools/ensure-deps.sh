#!/usr/bin/env bash
# Installs what the build and the tests need when it is missing (as root, with apt-get);
# otherwise names the missing packages and stops. With "bench", also what `make bench` uses
# (Google Benchmark, valgrind, and nnn to compare with); those are optional: where they cannot
# be installed, the benchmarks that need them are skipped with a note.
set -eu
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
command -v tmux >/dev/null 2>&1 || need+=(tmux)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
optional=()
if [ "${1:-}" = bench ]; then
  [ -f /usr/include/benchmark/benchmark.h ] || optional+=(libbenchmark-dev)
  command -v valgrind >/dev/null 2>&1 || optional+=(valgrind)
  command -v nnn >/dev/null 2>&1 || optional+=(nnn)
fi
[ ${#need[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0
can_install=false
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  can_install=true
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
fi
if [ ${#need[@]} -gt 0 ]; then
  if $can_install; then
    echo "installing: ${need[*]}"
    apt-get install -y -qq "${need[@]}" >/dev/null
  else
    echo "missing packages: ${need[*]} (install them, for example: sudo apt-get install ${need[*]})" >&2
    exit 1
  fi
fi
for package in ${optional[@]+"${optional[@]}"}; do
  if $can_install && apt-get install -y -qq "$package" >/dev/null 2>&1; then
    echo "installed for the benchmarks: $package"
  else
    echo "not installed: $package (the benchmarks that need it are skipped)"
  fi
done
exit 0
