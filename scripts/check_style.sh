#!/usr/bin/env bash
# clang-format on every C++ file, clang-tidy (bugprone, performance) on the program's own
# sources, against the compile commands of a build folder ($1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
run-clang-tidy -p "$build" -quiet -j "$(nproc)" \
  "$root/(core|ports|config|macro|skin|device|app|adapters|sim|programs)/" > "$build/clang-tidy.log" 2>&1 ||
  { grep -E 'error:|warning:' "$build/clang-tidy.log" | sort -u >&2; exit 1; }
