#!/bin/sh
# Makes the pictures under docs/: each shot program starts the Controller
# under Xvfb from the build's suite folder, shows its window and saves it.
#   scripts/screenshot.sh [-B build folder] [shot name ...]
# The build folder defaults to build/release (what scripts/start.sh builds);
# without names every shot is made. The shot programs are built first when
# the folder is a configured build.
#
# To add a shot, add a line to the table below: the picture's name (saved as
# docs/NAME.png), the shot program's path in the build folder (its target is
# the file name), then any arguments of its own. Every shot program takes
#   --suite DIR --out FILE.png [--delay MS]
# (tests/qdeck/controller/ShotMain.h gives it that main in a few lines).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

shots='
qdeck-main      tests/qdeck/controller/qdeck_shot
setup-main      tests/setup/setup_shot
qdeck-progress  tests/qdeck/progress/progress_shot
qdeck-about     tests/qdeck/about/about_shot
qdeck-whereami  tests/qdeck/whereami/whereami_shot
qdeck-choosetexts tests/qdeck/choosetexts/choosetexts_shot
qdeck-formula   tests/qdeck/formula/formula_shot
qdeck-current-settings  tests/qdeck/allsettings/allsettings_shot
qdeck-settings-text      tests/qdeck/settings/notebook_shot --page 2
qdeck-settings-tags      tests/qdeck/settings/notebook_shot --page 4
qdeck-settings-matching  tests/qdeck/settings/notebook_shot --page 6
qdeck-settings-tallyrex  tests/qdeck/settings/notebook_shot --page 9
qdeck-lemma-list-report  tests/qdeck/settingslists/lists_shot
qdeck-selwithn  tests/qdeck/selwithn/selwithn_shot
qdeck-selbetw   tests/qdeck/selbetw/selbetw_shot
qdeck-symbols   tests/qdeck/accents/accents_shot
'

build="$root/build/release"
if [ "${1:-}" = "-B" ]; then
  [ $# -ge 2 ] || { echo "screenshot: -B needs a folder" >&2; exit 2; }
  build=$2
  shift 2
elif [ $# -ge 1 ] && [ -d "$1" ]; then
  build=$1  # the folder alone, as before
  shift
fi
case $build in /*) ;; *) build="$root/$build" ;; esac
command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is not installed" >&2; exit 1; }

# The lines of the table that were asked for.
wanted=$(printf '%s\n' "$shots" | while read -r name program args; do
  [ -n "$name" ] || continue
  if [ $# -eq 0 ]; then echo "$name $program $args"; continue; fi
  for w in "$@"; do [ "$w" = "$name" ] && echo "$name $program $args"; done
done)
[ -n "$wanted" ] || { echo "screenshot: no such shot: $*" >&2; exit 2; }

if [ -f "$build/CMakeCache.txt" ]; then
  targets=$(printf '%s\n' "$wanted" | while read -r name program args; do basename "$program"; done | sort -u)
  # shellcheck disable=SC2086
  cmake --build "$build" -j 6 --target $targets >/dev/null
fi

# A suite and runtime folder of its own, so a running Controller is not disturbed.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir -p "$root/docs"
status=0
printf '%s\n' "$wanted" | {
  while read -r name program args; do
    exe="$build/$program"
    out="$root/docs/$name.png"
    if [ ! -x "$exe" ]; then
      echo "screenshot: $exe is missing (cmake --build $build --target $(basename "$program"))" >&2
      status=1
      continue
    fi
    # shellcheck disable=SC2086
    if env XDG_RUNTIME_DIR="$work/run" QUILLARET_SUITE="screenshot-$$-$name" QUILLARET_HELP_LOG="$work/help.log" \
        xvfb-run -a -s "-screen 0 1280x800x24" \
        "$exe" --suite "$build/suite" --out "$out" --delay 800 $args </dev/null; then
      echo "saved $out"
    else
      echo "screenshot: $name failed" >&2
      status=1
    fi
  done
  exit $status
}
