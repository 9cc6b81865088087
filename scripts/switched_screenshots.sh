#!/bin/sh
# Screenshots of the three pages right after a switch to Chinese, taken from the running program
# on the simulated mouse under a private X server: it starts in English and, on each page, the
# 中文 element is clicked (after EN, so that every page switches from English).
# Writes docs/switched_main_cn.png, docs/switched_advanced_cn.png, docs/switched_color_cn.png.
# Usage: scripts/switched_screenshots.sh [build folder]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
. "$repo/scripts/sim_session.sh"

# Back to English, then the switch to Chinese that the picture shows.
switch_and_shoot() {
    click 18
    click 17
    for _ in $(seq 50); do [ "$(grep -c '^TITLE Norvane' "$work/output")" -ge "$2" ] && break; sleep 0.1; done
    shot "$1"
}

start_program 1
switch_and_shoot switched_main_cn.png 1
click 10
switch_and_shoot switched_advanced_cn.png 2
click 11
sleep 1.5  # the lamp's first period
switch_and_shoot switched_color_cn.png 3
