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

# A test run leaves the user's real runtime folder, the shared-memory objects
# and the home folder (but for this checkout, which holds the build folders)
# as it found them: each test runs with a runtime folder and a home of its
# own (tests/support/OwnEnvironment.sh).
real_runtime="/tmp/quillaret-$(id -u)"
if [ -n "${XDG_RUNTIME_DIR:-}" ]; then real_runtime="$XDG_RUNTIME_DIR/quillaret"; fi
checkout=$(pwd -P)
snapshot() {
  {
    if [ -e "$real_runtime" ]; then find "$real_runtime" -printf 'runtime folder: %p\n'; fi
    find /dev/shm -mindepth 1 -printf '/dev/shm: %p\n'
    find "$HOME" -mindepth 1 -path "$checkout" -prune -o -printf 'home: %p\n' 2>/dev/null || true
  } | LC_ALL=C sort
}

run_ctest() {  # dir, label
  echo "== tests: $2"
  local before after left gone
  before=$(snapshot)
  ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 600
  after=$(snapshot)
  left=$(LC_ALL=C comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after"))
  gone=$(LC_ALL=C comm -23 <(printf '%s\n' "$before") <(printf '%s\n' "$after"))
  if [ -n "$left$gone" ]; then
    echo "== tests: $2 did not leave the runtime folder, /dev/shm and the home folder as they found them"
    if [ -n "$left" ]; then echo "left behind:"; printf '%s\n' "$left" | sed 's/^/  /'; fi
    if [ -n "$gone" ]; then echo "taken away:"; printf '%s\n' "$gone" | sed 's/^/  /'; fi
    exit 1
  fi
  echo "== tests: $2 left the runtime folder, /dev/shm and the home folder as they found them"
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
