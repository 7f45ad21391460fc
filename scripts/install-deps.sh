#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Idempotent; says nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential binutils cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libmspack-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils fonts-liberation2 xvfb
  desktop-file-utils
  util-linux python3
  libicu-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
