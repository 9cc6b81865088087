#!/bin/sh
# The Windows program under Wine waiting in the tray: the time from its start (--hide) to its
# line "TRAY ADD" and to its icon embedded in an X tray (trayer), then, settled, the memory of
# its process (VmRSS, RssAnon, Pss; Wine's own server and explorer.exe are not counted).
#   bench/windows_hidden_memory.sh [Windows build]   (default: build-windows; its Wine prefix
#   must exist: run the Windows tests once)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
windows_bin=$(cd "${1:-$repo/build-windows}/bin" && pwd)
build=$repo/build scale=1 shots=$(mktemp -d)
. "$repo/scripts/sim_session.sh"
trap 'rm -rf "$shots"; cleanup' EXIT

mkdir -p "$work/program"
cp "$windows_bin/ZRV_Vantix-sim.exe" "$work/program/"
cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$work/program/"
cp "$repo/data/config.ini" "$work/program/config.ini"
touch "$work/program/portable"
wine_prefix
# Wine's server and desktop first, so that the time is the program's own start.
WINEPREFIX="$work/wineprefix" WINEDEBUG=-all wine cmd /c exit 0 >/dev/null 2>&1
mkfifo "$work/input"
now_ms() { date +%s%3N; }
start=$(now_ms)
WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine "$work/program/ZRV_Vantix-sim.exe" --hide <"$work/input" >"$work/output" 2>&1 &
program_pid=$!
exec 4>"$work/input"
until grep -q '^TRAY ADD' "$work/output"; do sleep 0.01; done
tray_line=$(($(now_ms) - start))
# Wine's icons are windows of its explorer.exe, embedded in the tray's panel.
panel=$(xdotool search --name '^panel$' | head -n 1)
until xwininfo -tree -id "$panel" | grep -q '"explorer.exe"'; do sleep 0.01; done
icon=$(($(now_ms) - start))
echo "start to TRAY ADD: $tray_line ms; to the icon in the tray: $icon ms"
sleep 3
pid=$(pgrep -f 'ZRV_Vantix-sim.exe --hide' | while read -r p; do
    [ "$(cut -c1-14 /proc/$p/comm)" = ZRV_Vantix-sim ] && echo "$p"; done | head -n 1)
[ -n "$pid" ] || { echo "no process of the program" >&2; exit 1; }
grep -E '^(VmRSS|RssAnon|RssFile)' "/proc/$pid/status" | tr -s ' \t' ' '
grep '^Pss:' "/proc/$pid/smaps_rollup" | tr -s ' \t' ' '
stop_program
