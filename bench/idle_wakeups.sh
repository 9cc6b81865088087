#!/usr/bin/env bash
# Wake-ups of the idle program: starts the simulated program with its mouse plugged in,
# lets it settle, then counts the context switches of all its threads over 10 s.
#   bench/idle_wakeups.sh [bin folder]    (default: build/bin)
set -euo pipefail

bin=${1:-build/bin}
settle=2
window=10
[[ -x $bin/ZRV_Vantix-sim ]] || { echo "no $bin/ZRV_Vantix-sim (build the ZRV_Vantix-sim target)" >&2; exit 1; }

# Voluntary plus involuntary switches over every thread of the process.
switches() {
    local sum=0 key value status
    for status in /proc/"$1"/task/*/status; do
        while read -r key value _; do
            case $key in
                voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) sum=$((sum + value)) ;;
            esac
        done <"$status" 2>/dev/null || true
    done
    echo "$sum"
}

# A private runtime folder: its own single-instance lock, so a copy already running
# elsewhere does not make this one hand over and end.
runtime=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

# Standard input is a pipe the script holds open: end of input would unplug the mouse.
mkfifo "$runtime/stdin"
(cd "$bin" && exec env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$runtime" \
    ./ZRV_Vantix-sim <"$runtime/stdin" >/dev/null 2>&1) &
pid=$!  # the subshell execs the program
exec 3>"$runtime/stdin"

sleep "$settle"
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before the measurement" >&2
    exit 1
fi
threads=$(ls /proc/"$pid"/task | wc -l)
before=$(switches "$pid")
sleep "$window"
after=$(switches "$pid")

# End of input: the mouse goes away and the program ends by itself.
exec 3>&-
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=

total=$((after - before))
echo "threads: $threads"
echo "wake-ups in $window s: $total"
awk -v t="$total" -v w="$window" 'BEGIN { printf "wake-ups per second: %.1f\n", t / w }'
