#!/bin/sh
# Screenshots of the running program on the simulated mouse under a private headless sway
# (Wayland), its button-function list and a sub-list open, at scale 1 and 2:
# docs/wayland_1x.png, docs/wayland_2x.png.
# Usage: scripts/wayland_screenshots.sh [build folder]   (default: build; as root: sway runs as nobody)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
for tool in sway swaymsg grim setpriv; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
input_tool="$build/bin/zrv_wayland_input"
[ -x "$input_tool" ] || { echo "no $input_tool (build the zrv_wayland_input target)" >&2; exit 1; }

width=1280 height=800  # the output, in logical pixels; the window floats at its centre
work=""
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    pids=""
    [ -n "$work" ] && rm -rf "$work"
    work=""
}
trap cleanup EXIT

# The main layout's element `index`: x y width height.
element() { sed -nE "s/^$1=[^,]*,([0-9]+),([0-9]+),([0-9]+),([0-9]+),.*/\1 \2 \3 \4/p" "$repo/data/skins/INI_EN/skin_main_en.ini"; }

shot() {
    scale=$1 file=$2
    work=$(mktemp -d)
    chmod 755 "$work"
    mkdir -m 700 "$work/run"
    printf 'output HEADLESS-1 resolution %dx%d scale %d\ndefault_border none\ndefault_floating_border none\n' \
        $((width * scale)) $((height * scale)) "$scale" >"$work/config"
    chown -R 65534:65534 "$work"
    setpriv --reuid=65534 --regid=65534 --clear-groups env -i HOME="$work" XDG_RUNTIME_DIR="$work/run" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman PATH=/usr/bin:/bin \
        sway -c "$work/config" >/dev/null 2>&1 &
    pids="$!"
    for _ in $(seq 100); do [ -S "$work/run/wayland-1" ] && break; sleep 0.1; done
    socket="$work/run/wayland-1"
    [ -S "$socket" ] || { echo "sway did not start" >&2; exit 1; }

    # The program in a folder of its own (root's, beside sway's), English, profile 1.
    program="$work/program"
    mkdir -p "$program"
    cp "$build/bin/ZRV_Vantix-sim" "$program/"
    cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$program/"
    sed "s/^VER_SEL=.*/VER_SEL=1/; s/^CurConfig=.*/CurConfig=1/" "$repo/data/config.ini" >"$program/config.ini"
    mkdir -m 700 "$program/run"
    mkfifo "$program/input" "$program/pointer"
    QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$program/run" \
        "$program/ZRV_Vantix-sim" <"$program/input" >"$program/output" 2>&1 &
    pids="$pids $!"
    exec 4>"$program/input"
    "$input_tool" "$socket" "$width" "$height" <"$program/pointer" >/dev/null &
    pids="$pids $!"
    exec 5>"$program/pointer"
    for _ in $(seq 100); do
        swaymsg -s "$(ls "$work"/run/sway-ipc.*.sock)" -t get_tree 2>/dev/null | grep -q '"app_id": "com.norvane' && break
        sleep 0.1
    done
    sleep 1
    left=$(((width - 800) / 2)) top=$(((height - 600) / 2))
    # Button 2's function box: its list, then row 7's sub-list under the pointer.
    set -- $(element 26)
    echo "click $((left + $1 + $3 / 2)) $((top + $2 + $4 / 2))" >&5
    list_top=$((top + $2 + $4))
    echo "move $((left + $1 + 100)) $((list_top + 6 * 26 + 6))" >&5
    echo "move $((left + $1 + 100)) $((list_top + 6 * 26 + 12))" >&5
    sleep 1.5
    WAYLAND_DISPLAY="$socket" grim -l 9 -g "$left,$top $(($1 + 560 + 4))x600" "$repo/docs/$file"
    exec 4>&- 5>&-
    cleanup
}

mkdir -p "$repo/docs"
shot 1 wayland_1x.png
shot 2 wayland_2x.png
