#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in a folder of their own and runs each for a
# short fixed time, two at a time; exits non-zero when one finds a crash. The seed corpus
# is made from the shipped files; what the fuzzers add stays in the build folder.
# Usage: scripts/fuzz.sh [seconds per harness, default 15] [build folder, default build-fuzz]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
build=${2:-$root/build-fuzz}
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then echo "fuzz.sh: no clang++, skipped"; exit 0; fi

[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$cxx" -DZRV_FUZZ=ON -DZRV_BUILD_TESTS=OFF -DZRV_BUILD_BENCH=OFF >/dev/null
harnesses=(ini_memory ini macro_files skin_layout hid_descriptor hidraw_uevent channel)
cmake --build "$build" -j2 --target "${harnesses[@]/#/zrv_fuzz_}" >/dev/null

# Seeds: the shipped files each reader reads.
seed() {  # harness files...
  local dir=$build/corpus/$1; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/$(basename "$(dirname "$f")")_$(basename "$f")"; done
  true
}
layouts=("$root"/data/skins/INI_*/*.ini)
seed ini_memory "$root/data/config.ini" "${layouts[@]}"
seed ini "$root/data/config.ini" "${layouts[@]}"
seed macro_files "$root"/data/*.dat "$root"/data/skins/INI_*/*.dat
seed skin_layout "${layouts[@]}"
seed hid_descriptor
seed hidraw_uevent
# Requests as a later start sends them, each behind the byte that picks the cuts.
mkdir -p "$build/corpus/channel"
printf '\003profile 3\nexport /tmp/a\\nb.ini\nshow\n' >"$build/corpus/channel/requests"
printf '\005show\000wl-token 1\nimport /tmp/x.ini\000id_TIME42\n' >"$build/corpus/channel/tokens"

declare -A max_len=([ini_memory]=65536 [ini]=65536 [macro_files]=65536 [skin_layout]=16384
                    [hid_descriptor]=4096 [hidraw_uevent]=4096 [channel]=200000)
run() {  # harness
  local h=$1 log=$build/fuzz-$1.log
  mkdir -p "$build/crashes"
  if "$build/bin/zrv_fuzz_$h" "$build/corpus/$h" -max_len="${max_len[$h]}" -max_total_time="$seconds" \
       -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/crashes/$h-" >"$log" 2>&1; then
    echo "$h: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" || true)$(tail -n 1 "$log" | grep -o 'Done [0-9]* runs in [0-9]* second(s)' || true)"
  else
    echo "$h: FAILED, see $log and $build/crashes/"; tail -n 30 "$log"; return 1
  fi
}
export -f run
export build seconds
export max_len_decl=$(declare -p max_len)
printf '%s\n' "${harnesses[@]}" | xargs -P 2 -I{} bash -c 'eval "$max_len_decl"; run {}'
