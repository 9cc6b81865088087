#!/bin/sh
# Screenshots of the three pages right after a switch to Chinese, taken from the running program
# on the simulated mouse under a private X server: it starts in English and, on each page, the
# 中文 element is clicked (after EN, so that every page switches from English).
# Writes docs/switched_main_cn.png, docs/switched_advanced_cn.png, docs/switched_color_cn.png.
# Usage: scripts/switched_screenshots.sh [build folder]   (default: build)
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

# The program alone in a folder with its files, in English, on the factory profile.
cp "$build/bin/ZRV_Vantix-sim" "$work/"
cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$work/"
cp "$repo/data/config.ini" "$work/config.ini"
sed -i 's/^VER_SEL=.*/VER_SEL=1/; s/^CurConfig=.*/CurConfig=1/' "$work/config.ini"
mkdir -m 700 "$work/run"

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# Standard input stays open (the end of input would unplug the simulated mouse).
mkfifo "$work/input"
XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb "$work/ZRV_Vantix-sim" <"$work/input" >"$work/output" 2>&1 &
program_pid=$!
exec 4>"$work/input"

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^Halvex Gaming Mouse$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/output" >&2; exit 1; }

# Centre of a MainButtons element (17 中文, 18 EN and the tabs sit alike in both layouts).
centre() {
    tr -d '\r' <"$repo/data/skins/INI_EN/skin_main_en.ini" |
        awk -F, -v key="$1" '/^\[/ { inside = ($0 == "[BUTTONPOS]") }
            inside && index($0, key "=") == 1 { printf "%d %d\n", $2 + $4 / 2, $3 + $5 / 2; exit }'
}
click() {
    xdotool mousemove --sync $(centre "$1") click 1
    # Park the pointer inside the window's shape but on no element: outside the shape the window
    # sees no move, and the element last under the pointer would stay lit.
    xdotool mousemove --sync 412 580
    sleep 0.5
}
# Back to English, then the switch to Chinese that the picture shows.
switch_and_shoot() {
    click 18
    click 17
    for _ in $(seq 50); do [ "$(grep -c '^TITLE Norvane' "$work/output")" -ge "$2" ] && break; sleep 0.1; done
    import -window root "$repo/docs/$1"
    echo "docs/$1"
}

mkdir -p "$repo/docs"
xdotool mousemove --sync 412 580
sleep 1
switch_and_shoot switched_main_cn.png 1
click 10
switch_and_shoot switched_advanced_cn.png 2
click 11
sleep 1.5  # the lamp's first period
switch_and_shoot switched_color_cn.png 3
