#!/bin/sh
# Screenshots of the three pages, taken from the running program on the simulated mouse
# under a private X server: docs/screen_main.png, docs/screen_advanced.png, docs/screen_color.png.
# Usage: scripts/screenshots.sh [build folder]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
. "$repo/scripts/sim_session.sh"

start_program 1
shot screen_main.png
click 10
shot screen_advanced.png
click 11
sleep 1.5  # the lamp's first period
shot screen_color.png
