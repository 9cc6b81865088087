#!/usr/bin/env bash
# Fails when a file includes a folder it must not reach (layers.txt: each row sees itself, the
# rows it builds on and all below them), or when a logic folder includes a Qt, X11 or Linux header.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

declare -A builds_on=()
rows=()
while read -r row _target deps; do
  [[ -z $row || $row == \#* ]] && continue
  rows+=("$row")
  builds_on[$row]=$deps
done < layers.txt

# The folders a row may include: itself and everything it builds on, transitively.
reach() {  # row
  local -A seen=()
  local todo=("$1") r d
  while ((${#todo[@]})); do
    r=${todo[-1]}; unset 'todo[-1]'
    [[ -n ${seen[$r]:-} ]] && continue
    seen[$r]=1
    for d in ${builds_on[$r]:-}; do todo+=("$d"); done
  done
  local folders=()
  for r in "${!seen[@]}"; do folders+=("${r%%/main*.cpp}"); done
  printf '%s\n' "${folders[@]}" | sort -u | tr '\n' ' '
}

logic="core ports config macro skin device app"
# The logic files that need POSIX: the owner of a file descriptor, and flushing a file
# to the disk.
posix_allowed="core/unique_fd.h config/file_io.cpp"

declare -A allowed_of=()
for row in "${rows[@]}"; do allowed_of[$row]=$(reach "$row"); done

status=0
for row in "${rows[@]}"; do
  [[ $row == *.cpp ]] && continue
  [ -d "$row" ] || continue
  for file in "$row"/*.h "$row"/*.cpp; do
    [ -f "$file" ] || continue
    # A file with a row of its own (an executable's main) follows that row.
    who=$row
    [[ -n ${allowed_of[$file]:-} ]] && who=$file
    allowed=${allowed_of[$who]}
    while IFS= read -r line; do
      inc=${line#*\"}
      inc=${inc%%\"*}
      target=${inc%/*}
      case $target in adapters/*) ;; *) target=${target%%/*} ;; esac
      if [[ " $allowed " != *" $target "* ]]; then
        echo "$file: includes \"$inc\", but $who may include only: $allowed" >&2
        status=1
      fi
    done < <(grep -E '^\s*#\s*include\s+"' "$file")
    if [[ " $logic " == *" $row "* ]]; then
      system=$(grep -nE '^\s*#\s*include\s+<(Q[A-Za-z]*|X11/[^>]*|linux/[^>]*|sys/[^>]*|unistd\.h|fcntl\.h|poll\.h|dlfcn\.h|pthread\.h)>' "$file")
      if [ -n "$system" ] && [[ " $posix_allowed " != *" $file "* ]]; then
        echo "$file: a logic folder includes a system header: $system" >&2
        status=1
      fi
    fi
  done
done
exit $status
