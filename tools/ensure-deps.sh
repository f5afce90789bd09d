#!/usr/bin/env bash
# Installs what the build needs when it is missing (as root, with apt-get); otherwise names the
# missing packages and stops.
#   ensure-deps.sh build   the program alone: a compiler, CMake and make
#   ensure-deps.sh test    the tests besides: GoogleTest, tmux, less, the locale sources, and
#                          groff and man to check the manual page
#   ensure-deps.sh bench   the benchmarks besides: Google Benchmark, and as optional packages
#                          valgrind and nnn to compare with; where those cannot be installed,
#                          the measurements that need them are skipped with a note
#   ensure-deps.sh fuzz    the fuzz harnesses: clang with its sanitizer and libFuzzer runtime
set -eu
mode=${1:-build}
need=()
optional=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
if [ "$mode" = test ]; then
  command -v tmux >/dev/null 2>&1 || need+=(tmux)
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/gmock/gmock.h ] || need+=(libgmock-dev)
  command -v groff >/dev/null 2>&1 || need+=(groff-base)
  command -v man >/dev/null 2>&1 || need+=(man-db)
  # The pager tests run less; the Shift_JIS and EUC-JP tests build their locales from sources.
  command -v less >/dev/null 2>&1 || need+=(less)
  [ -f /usr/share/i18n/locales/ja_JP ] || need+=(locales)
fi
if [ "$mode" = fuzz ]; then
  command -v clang++ >/dev/null 2>&1 || need+=(clang)
  runtime=$(clang++ -print-runtime-dir 2>/dev/null || true)
  [ -n "$runtime" ] && [ -f "$runtime/libclang_rt.fuzzer-$(uname -m).a" ] || need+=(libclang-rt-dev)
fi
if [ "$mode" = bench ]; then
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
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
