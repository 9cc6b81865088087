#!/bin/sh
# Screenshots of the tray menu as the program draws it, in English and Chinese, taken under a
# private X server with an XEmbed tray (trayer): the window is closed to the tray, the icon
# right-clicked and the pointer rested on the second item. Writes docs/tray_menu_en.png and
# docs/tray_menu_cn.png.
# Usage: scripts/tray_screenshots.sh [build folder]   (default: build)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build}
for tool in Xvfb xdotool import trayer; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# One language: VER_SEL, the picture's name.
shoot() {
    dir="$work/$2"
    mkdir -p "$dir/run"
    chmod 700 "$dir/run"
    cp "$build/bin/ZRV_Vantix-sim" "$dir/"
    cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$dir/"
    sed "s/^VER_SEL=.*/VER_SEL=$1/; s/^CurConfig=.*/CurConfig=1/" "$repo/data/config.ini" >"$dir/config.ini"

    Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$dir/display" >/dev/null 2>&1 &
    pids="$pids $!"
    for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$dir/display")"
    trayer --edge top --align right --widthtype pixel --width 60 --heighttype pixel --height 24 >/dev/null 2>&1 &
    pids="$pids $!"
    sleep 1

    # Standard input stays open (the end of input would unplug the simulated mouse).
    mkfifo "$dir/input"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent XDG_RUNTIME_DIR="$dir/run" QT_QPA_PLATFORM=xcb \
        "$dir/ZRV_Vantix-sim" <"$dir/input" >"$dir/output" 2>&1 &
    pids="$pids $!"
    exec 4>"$dir/input"
    for _ in $(seq 100); do grep -q '^TRAY ADD' "$dir/output" && break; sleep 0.1; done
    sleep 1
    # The window's close element (752,14 28x26) hides it to the tray.
    xdotool mousemove --sync 766 27 click 1
    for _ in $(seq 100); do grep -q '^HIDE' "$dir/output" && break; sleep 0.1; done
    # The icon sits at the panel's right end.
    xdotool mousemove --sync 788 12 click 3
    for _ in $(seq 100); do grep -q '^TRAY MENU' "$dir/output" && break; sleep 0.1; done
    sleep 0.5
    xdotool mousemove --sync 760 42
    sleep 0.5
    import -window root -crop 160x70+640+0 "$repo/docs/$2"
    echo "docs/$2"
    exec 4>&-
}

mkdir -p "$repo/docs"
shoot 1 tray_menu_en.png
shoot 0 tray_menu_cn.png
