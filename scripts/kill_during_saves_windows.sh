#!/usr/bin/env bash
# The Windows build's kill check: the saving program runs under Wine and is killed at a random
# moment N times (SIGKILL to its process, which is what TerminateProcess does under Wine);
# after each kill config.ini must be whole, and after the next start (which removes the
# temporary files of killed writes) no temporary file may remain.
# Usage: scripts/kill_during_saves_windows.sh [windows build folder] [kills]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
kills=${2:-30}
helper=$build/bin/zrv_ini_write_helper.exe
# Built every time: a helper older than the file I/O would test the old code.
cmake --build "$build" --target zrv_ini_write_helper >/dev/null
export WINEPREFIX=${WINEPREFIX:-$build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The prefix and its server, kept running while the kills go on so that each start is quick;
# the end of the script stops it.
"$root/scripts/wine_prefix.sh" start
work=$(mktemp -d)
trap 'rm -rf "$work"; "$root/scripts/wine_prefix.sh" stop' EXIT
config=$work/config.ini
cp "$root/data/config.ini" "$config"
winpath=$(winepath -w "$config")
strip_key() { sed '/^\[Config1\]/,/^\[/{/^FIRE_TIME=/d}' "$config" | md5sum; }
# Every line but the one key the writer changes must survive every kill.
wine "$helper" "$winpath" Config1 FIRE_TIME 77 || { echo "cannot write $config"; exit 1; }
expected=$(strip_key)

left=0
for ((i = 0; i < kills; i++)); do
  wine "$helper" "$winpath" Config1 FIRE_TIME 77 100000000 &
  pid=$!
  # Past the program's start (about 0.1 s), into its saves.
  sleep "0.$((RANDOM % 30 + 15))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  got=$(strip_key)
  if [ "$got" != "$expected" ] || ! grep -q '^FIRE_TIME=[0-9]' "$config"; then
    echo "kill $i: config.ini is not whole"; exit 1
  fi
  if compgen -G "$work/config.ini.*.tmp" >/dev/null; then left=$((left + 1)); fi
done
wine "$helper" "$winpath" Config1 FIRE_TIME 77
stale=$(find "$work" -name 'config.ini.*' | wc -l)
others=$(find "$work" -mindepth 1 ! -name config.ini | wc -l)
echo "$kills kills: config.ini whole after each; a temporary file right after $left of them; $stale after the next start"
[ "$stale" -eq 0 ] && [ "$others" -eq 0 ]
