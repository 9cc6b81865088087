#!/usr/bin/env bash
# Memory of the program waiting in the tray: starts the simulated program hidden (--hide) on
# a private X server with an XEmbed tray (trayer) and a private session bus, then shows its
# window and hides it again through later starts (--show, --hide), as a user would. After each
# state is reached and has settled it prints VmRSS, RssAnon, RssFile and Pss, and the time
# from the --show start to the window mapped.
#   bench/hidden_memory.sh [bin folder]    (default: build-release/bin)
# Measure a Release build in a folder of its own; only the program is needed:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target ZRV_Vantix-sim -j2
set -euo pipefail

bin=${1:-build-release/bin}
settle=3
[[ -x $bin/ZRV_Vantix-sim ]] || { echo "no $bin/ZRV_Vantix-sim (build the ZRV_Vantix-sim target)" >&2; exit 1; }
for tool in Xvfb xdotool trayer dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
bin=$(cd "$bin" && pwd)

# A private runtime folder: its own single-instance lock, so a copy already running
# elsewhere does not make this one hand over and end.
runtime=$(mktemp -d)
chmod 700 "$runtime"
pids=()
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$runtime"
}
trap cleanup EXIT

# Runs the command every 20 ms until it succeeds; fails after 20 s.
wait_for() {
    local end=$((SECONDS + 20))
    until "$@"; do
        ((SECONDS < end)) || { echo "gave up waiting for: $*" >&2; return 1; }
        sleep 0.02
    done
}

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3>"$runtime/display" >/dev/null 2>&1 &
pids+=($!)
wait_for test -s "$runtime/display"
export DISPLAY=":$(cat "$runtime/display")"
dbus-daemon --session --nofork --print-address=1 >"$runtime/bus" 2>/dev/null &
pids+=($!)
wait_for test -s "$runtime/bus"
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$runtime/bus")
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb
trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >"$runtime/trayer" 2>&1 &
pids+=($!)
tray_shown() {
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "trayer ended:" >&2; cat "$runtime/trayer" >&2; exit 1; }
    xdotool search --onlyvisible --class trayer >/dev/null
}
wait_for tray_shown

title='^(Halvex Gaming Mouse|Norvane.电竞游戏鼠标)$'
mapped() { xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; }
unmapped() { ! mapped; }
# The icon is embedded: the program's only viewable window then.
in_tray() { [[ $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) -ge 1 ]] && unmapped; }
printed() { grep -qx "$1" "$runtime/output"; }
# How many times the line was printed.
count() { grep -cx "$1" "$runtime/output" || true; }

report() {
    local key value _ rss anon file pss
    while read -r key value _; do
        case $key in
            VmRSS:) rss=$value ;;
            RssAnon:) anon=$value ;;
            RssFile:) file=$value ;;
        esac
    done </proc/"$pid"/status
    pss=$(awk '$1 == "Pss:" { print $2 }' /proc/"$pid"/smaps_rollup)
    awk -v s="$1" -v r="$rss" -v a="$anon" -v f="$file" -v p="$pss" \
        'BEGIN { printf "%-14s VmRSS %6.1f MB  RssAnon %5.1f MB  RssFile %5.1f MB  Pss %5.1f MB\n", s, r/1024, a/1024, f/1024, p/1024 }'
}

# A later start hands its command to the running program and ends.
later() { (cd "$bin" && ./ZRV_Vantix-sim "$1" >/dev/null 2>&1); }

# Standard input is a pipe the script holds open: end of input would unplug the mouse.
mkfifo "$runtime/stdin"
(cd "$bin" && exec ./ZRV_Vantix-sim --hide <"$runtime/stdin" >"$runtime/output" 2>/dev/null) &
pid=$!  # the subshell execs the program
exec 4>"$runtime/stdin"

wait_for printed "TRAY ADD.*"
wait_for in_tray
sleep "$settle"
report "started hidden"

before=$(date +%s%N)
later --show
wait_for mapped
after=$(date +%s%N)
sleep "$settle"
report "shown"

shows=$(count SHOW)
later --hide
wait_for printed HIDE
wait_for unmapped
sleep "$settle"
report "hidden again"
[[ $shows -eq 1 ]] || echo "the program printed SHOW $shows times" >&2

# End of input: the mouse goes away and the program ends by itself.
exec 4>&-
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=

awk -v t=$(((after - before) / 1000000)) 'BEGIN { printf "first show (--show start to window mapped): %d ms\n", t }'
