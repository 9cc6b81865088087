#!/usr/bin/env bash
# Fails when a file includes a folder it must not reach (layers.txt: each row sees itself, the
# rows it builds on and all below them), or when a logic folder includes a system's header (POSIX,
# Linux, X11, Windows, Qt and the desktop libraries): the logic builds unchanged on every system.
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
  # A file's row reaches its own folder.
  for r in "${!seen[@]}"; do [[ $r == *.cpp ]] && r=${r%/*}; folders+=("$r"); done
  printf '%s\n' "${folders[@]}" | sort -u | tr '\n' ' '
}

logic="core ports config macro skin device app sim"
system_headers='Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*|X11/[^>]*|xcb/[^>]*|linux/[^>]*|sys/[^>]*|netinet/[^>]*|arpa/[^>]*'
system_headers+='|unistd\.h|fcntl\.h|poll\.h|signal\.h|dlfcn\.h|pthread\.h|dirent\.h|termios\.h|pwd\.h|spawn\.h'
system_headers+='|gio/[^>]*|glib[^>]*|wayland-[^>]*|libudev\.h'
system_headers+='|[Ww]in[A-Za-z0-9]*\.h|shellapi\.h|shlobj\.h|setupapi\.h|hidsdi\.h|hidpi\.h|dbt\.h|io\.h|direct\.h|process\.h'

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
      case $target in adapters/*|programs/*) ;; *) target=${target%%/*} ;; esac
      if [[ " $allowed " != *" $target "* ]]; then
        echo "$file: includes \"$inc\", but $who may include only: $allowed" >&2
        status=1
      fi
    done < <(grep -E '^\s*#\s*include\s+"' "$file")
    if [[ " $logic " == *" $row "* ]]; then
      system=$(grep -nE "^\s*#\s*include\s+<($system_headers)>" "$file")
      if [ -n "$system" ]; then
        echo "$file: a logic folder includes a system header: $system" >&2
        status=1
      fi
    fi
  done
done
exit $status
