#!/usr/bin/env bash
# Builds the suite and starts the Controller from the suite folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_WERROR=ON >/dev/null
# Only the Controller and what it needs (the library, the data files, the
# help pages); the test command builds the rest.
cmake --build build/release -j "$(nproc)" --target qdeck
qdeck=build/release/suite/qdeck
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the Controller under Xvfb (xvfb-run); end it with Ctrl+C."
  exec xvfb-run -a "$qdeck" "$@"
fi
exec "$qdeck" "$@"
