#!/usr/bin/env bash
# Installs what is missing, builds with GCC and runs the whole suite, then builds the whole tree
# again with clang (ASan + UBSan and libFuzzer coverage, one build for both), runs the whole suite
# there and runs the fuzz targets for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
ctest --test-dir "$root/build" -j "$jobs" --output-on-failure
if [ "${AEROTRACK_SKIP_SANITIZERS:-0}" != "1" ]; then
  "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DAEROTRACK_SANITIZE=ON -DAEROTRACK_FUZZ=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" -j "$jobs" --output-on-failure
fi
if [ "${AEROTRACK_SKIP_FUZZ:-0}" != "1" ]; then
  "$root/scripts/fuzz.sh"
fi
