#!/bin/sh
# Screenshots of the advanced page with a macro shown (its rows, the counters, the repeat box),
# in English and Chinese, taken from the running program on the simulated mouse under a
# private X server: docs/macro_editor_en.png, docs/macro_editor_cn.png.
# Usage: scripts/macro_screenshots.sh [build folder]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Centre of an element of the English layouts (the Chinese ones put them at the same places).
centre() {
    tr -d '\r' <"$repo/data/skins/INI_EN/$1" |
        awk -F, -v section="$2" -v key="$3" '/^\[/ { inside = ($0 == section) }
            inside && index($0, key "=") == 1 { printf "%d %d\n", $2 + $4 / 2, $3 + $5 / 2; exit }'
}
# Hover changes only while the pointer moves over the skin: rest it on a part that is no element.
park() { xdotool mousemove --sync 430 580; }
click() {
    xdotool mousemove --sync $(centre "$@") click 1
    park
    sleep 0.3
}

# One language (VER_SEL 1 English, 0 Chinese): the first shipped macro (a double click, four
# events) chosen in the name list, its repeat mode switched on and 5 passes typed in, unsaved.
shoot() {
    rm -rf "$work/program"
    mkdir -p "$work/program"
    cp "$build/bin/ZRV_Vantix-sim" "$work/program/"
    cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$work/program/"
    cp "$repo/data/config.ini" "$work/program/config.ini"
    sed -i "s/^VER_SEL=.*/VER_SEL=$1/; s/^CurConfig=.*/CurConfig=1/" "$work/program/config.ini"
    mkdir -m 700 "$work/program/run"
    # Standard input stays open (the end of input would unplug the simulated mouse).
    rm -f "$work/input"
    mkfifo "$work/input"
    XDG_RUNTIME_DIR="$work/program/run" QT_QPA_PLATFORM=xcb "$work/program/ZRV_Vantix-sim" <"$work/input" >"$work/output" 2>&1 &
    program_pid=$!
    exec 4>"$work/input"

    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --class ZRV_Vantix-sim 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/output" >&2; exit 1; }
    xdotool mousemove --sync 799 599
    sleep 1
    click skin_main_en.ini '[BUTTONPOS]' 10
    # The name list's first row, just inside its frame.
    list_x=$(centre skin_advance_en.ini '[MACRODISPLAY]' 1 | cut -d' ' -f1)
    xdotool mousemove --sync "$list_x" 186 click 1
    click skin_advance_en.ini '[BUTTONPOS]' 6
    xdotool mousemove --sync $(centre skin_advance_en.ini '[EDIT]' 3) click 1 key ctrl+a type 5
    park
    sleep 0.5
    import -window root "$repo/docs/$2"
    echo "docs/$2"

    exec 4>&-  # the end of input unplugs the mouse: the program ends
    wait "$program_pid" || true
    program_pid=""
}

mkdir -p "$repo/docs"
shoot 1 macro_editor_en.png
shoot 0 macro_editor_cn.png
