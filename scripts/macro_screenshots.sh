#!/bin/sh
# Screenshots of the advanced page with a macro shown (its rows, the counters, the repeat box),
# in English and Chinese, taken from the running program on the simulated mouse under a
# private X server: docs/macro_editor_en.png, docs/macro_editor_cn.png.
# Usage: scripts/macro_screenshots.sh [build folder]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
. "$repo/scripts/sim_session.sh"

# One language (VER_SEL 1 English, 0 Chinese): the first shipped macro (a double click, four
# events) chosen in the name list, its repeat mode switched on and 5 passes typed in, unsaved.
shoot() {
    start_program "$1"
    click 10
    # The name list's first row, just inside its frame.
    list_x=$(centre skin_advance_en.ini '[MACRODISPLAY]' 1 | cut -d' ' -f1)
    xdotool mousemove --sync "$list_x" 186 click 1
    click skin_advance_en.ini '[BUTTONPOS]' 6
    xdotool mousemove --sync $(centre skin_advance_en.ini '[EDIT]' 3) click 1 key ctrl+a type 5
    park
    sleep 0.5
    shot "$2"
    stop_program
}

shoot 1 macro_editor_en.png
shoot 0 macro_editor_cn.png
