#!/bin/sh
# Starts the Controller under Xvfb from the build's suite folder and saves a
# picture of its main window to docs/qdeck-main.png.
#   scripts/screenshot.sh [build folder]   (default: build/dev)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
case $build in /*) ;; *) build="$root/$build" ;; esac
shot="$build/tests/qdeck/controller/qdeck_shot"
suite="$build/suite"
[ -x "$shot" ] || { echo "screenshot: build qdeck_shot first (cmake --build $build --target qdeck_shot)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is not installed" >&2; exit 1; }

# A suite and runtime folder of its own, so a running Controller is not disturbed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir -p "$root/docs"
env XDG_RUNTIME_DIR="$work/run" QUILLARET_SUITE="screenshot-$$" QUILLARET_HELP_LOG="$work/help.log" \
  xvfb-run -a -s "-screen 0 1280x800x24" \
  "$shot" --suite "$suite" --out "$root/docs/qdeck-main.png" --delay 800
echo "saved $root/docs/qdeck-main.png"
