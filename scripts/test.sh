#!/usr/bin/env bash
# Builds everything from scratch-safe build folders and runs every test:
# the normal build, the AddressSanitizer + UndefinedBehaviorSanitizer build,
# and a short run of each fuzz target (clang, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

configure_and_build() {  # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DQUILL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

run_ctest() {  # dir, label
  echo "== tests: $2"
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 600
}

configure_and_build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest build/release "release build"

configure_and_build build/asan -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest build/asan "address and undefined-behaviour sanitizers"

if [ -z "${QUILL_SKIP_FUZZ:-}" ]; then
  configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  run_ctest build/fuzz "fuzz targets, short runs"
fi
