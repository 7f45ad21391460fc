#!/usr/bin/env bash
# Builds the suite and starts the Controller from the suite folder.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/suite/qdeck ]; then
  exec build/release/suite/qdeck "$@"
fi
echo "Built everything in build/release. The Controller (qdeck) is not part of the build yet, so nothing was started."
