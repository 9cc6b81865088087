#!/usr/bin/env bash
# Kills a process that saves config.ini without pause (kill -9 at a random moment, N times)
# and checks after each kill that the file is whole; after the next start (which removes
# the temporary files of killed writes) no temporary file may remain.
# Usage: scripts/kill_during_saves.sh [build folder] [kills]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
kills=${2:-200}
helper=$build/bin/zrv_ini_write_helper
[ -x "$helper" ] || cmake --build "$build" --target zrv_ini_write_helper >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
config=$work/config.ini
cp "$root/data/config.ini" "$config"
# Every line but the one key the writer changes must survive every kill.
"$helper" "$config" Config1 FIRE_TIME 77 || { echo "cannot write $config"; exit 1; }
expected=$(sed '/^\[Config1\]/,/^\[/{/^FIRE_TIME=/d}' "$config" | md5sum)

left=0
for ((i = 0; i < kills; i++)); do
  "$helper" "$config" Config1 FIRE_TIME 77 100000000 &
  pid=$!
  sleep "0.0$((RANDOM % 50 + 5))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  got=$(sed '/^\[Config1\]/,/^\[/{/^FIRE_TIME=/d}' "$config" | md5sum)
  if [ "$got" != "$expected" ] || ! grep -q '^FIRE_TIME=[0-9]' "$config"; then
    echo "kill $i: config.ini is not whole"; exit 1
  fi
  if compgen -G "$work/config.ini.*.tmp" >/dev/null; then left=$((left + 1)); fi
done
"$helper" "$config" Config1 FIRE_TIME 77
stale=$(find "$work" -name 'config.ini.*' | wc -l)
echo "$kills kills: config.ini whole after each; a temporary file right after $left of them; $stale after the next start"
[ "$stale" -eq 0 ]
