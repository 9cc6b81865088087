#!/usr/bin/env bash
# clang-format on every C++ file, clang-tidy (bugprone, performance) on the program's own
# sources against the compile commands of a build folder ($1) and of the Windows build, where
# there is one: locally only on files that
# changed since they were last clean, every file with ZRV_TIDY_ALL=1 (CI).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
"$root/scripts/tidy.py" "$build"
# The files only the Windows build compiles, when there is one.
if [ -f "$root/build-windows/compile_commands.json" ]; then "$root/scripts/tidy.py" "$root/build-windows"; fi
