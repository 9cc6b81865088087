#!/usr/bin/env bash
# A compositor flooding the program with focus changes: how fast a second start's
# --profile 2 is answered during the flood and after it, the program's memory at its peak
# and 2 s after the flood's end, and how long --quit takes to end it. The compositor is
# the sway tests' fake IPC socket (zrv_fake_sway_ipc), flooding as fast as the program reads.
#   bench/focus_flood.sh [bin folder] [flood seconds]    (default: build/bin, 10)
set -euo pipefail

bin=${1:-build/bin}
flood=${2:-10}
for program in ZRV_Vantix-sim zrv_fake_sway_ipc; do
    [[ -x $bin/$program ]] || { echo "no $bin/$program (build the $program target)" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
pid= fake=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    [[ -n $fake ]] && kill "$fake" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The program's own folder: its files beside it, a rule for app "a", a private runtime folder.
mkdir -p "$work/bin" "$work/run"
chmod 700 "$work/run"
cp "$bin/ZRV_Vantix-sim" "$work/bin/"
cp "$root"/data/{Macro_CN.dat,Macro_EN.dat,constMacro.dat,config.ini} "$work/bin/"
cp -r "$root/data/skins" "$work/bin/"
printf '[AppProfiles]\nPaused=0\na=3\n' >"$work/bin/app-profiles.ini"
env=(env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/run" XDG_CONFIG_HOME="$work/config"
     XDG_SESSION_TYPE=wayland)

mkfifo "$work/fake-in" "$work/stdin"
"$bin/zrv_fake_sway_ipc" floods <"$work/fake-in" >"$work/fake-out" &
fake=$!
exec 4>"$work/fake-in"
until grep -q '^READY' "$work/fake-out"; do sleep 0.05; done
socket=$(sed -n 's/^READY //p' "$work/fake-out")

# Standard input is a pipe the script holds open: end of input would unplug the mouse.
(cd "$work/bin" && exec "${env[@]}" SWAYSOCK="$socket" ./ZRV_Vantix-sim <"$work/stdin" >"$work/out" 2>&1) &
pid=$!
exec 3>"$work/stdin"
until grep -q '^TRAY ADD' "$work/out"; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended at start-up" >&2; exit 1; }
    sleep 0.05
done

ms() { echo $(($(date +%s%N) / 1000000)); }
kib() { awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/status; }
# The slowest of five answers to a second start's --profile 2.
answer() {
    local worst=0 began took
    for _ in 1 2 3 4 5; do
        began=$(ms)
        (cd "$work/bin" && "${env[@]}" ./ZRV_Vantix-sim --profile 2 >/dev/null 2>&1) || { echo "--profile 2 failed" >&2; exit 1; }
        took=$(($(ms) - began))
        ((took > worst)) && worst=$took
    done
    echo "$worst"
}

echo "resident at the start: $(kib "$pid" VmRSS) KiB"
sleep "$((flood / 2))"
during=$(answer)
sleep "$((flood - flood / 2))"
echo STOP >&4
until grep -q '^EVENTS' "$work/fake-out"; do sleep 0.05; done
ended=$(ms)
events=$(sed -n 's/^EVENTS //p' "$work/fake-out")
sleep 2
settled=$(kib "$pid" VmRSS)
at=$(($(ms) - ended))
peak=$(kib "$pid" VmHWM)
after=$(answer)
echo "focus events in ${flood} s: $events"
echo "--profile 2 answered during the flood in at most: $during ms"
echo "--profile 2 answered after the flood in at most: $after ms"
echo "resident at the peak: $peak KiB; 2 s after the flood: $settled KiB (at $at ms)"

began=$(ms)
(cd "$work/bin" && "${env[@]}" ./ZRV_Vantix-sim --quit >/dev/null 2>&1)
while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
echo "--quit to the program's end: $(($(ms) - began)) ms"
pid=
