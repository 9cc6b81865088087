#!/usr/bin/env bash
# Fails when a folder includes a folder it must not reach: each layer sees only the layers
# below it and the ports. Logic folders include no Qt, X11 or Linux headers.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

# folder: the folders its files may include ("tests", "tools", "bench" are not checked).
declare -A allowed=(
  [core]="core"
  [ports]="core ports"
  [config]="core ports config"
  [macro]="core ports config macro"
  [skin]="core ports config macro skin"
  [device]="core ports config macro device"
  [app]="core ports config macro skin device app"
  [adapters/linux]="core ports adapters/linux"
  [adapters/x11]="core ports config adapters/x11"
  [adapters/gnome]="core ports adapters/gnome"
  [adapters/kde]="core ports config adapters/kde"
  [adapters/qt]="core ports config macro skin adapters/qt"
  [sim]="core ports sim"
  [programs]="core ports config macro skin device app adapters/linux adapters/x11 adapters/gnome adapters/kde adapters/qt sim programs"
)
logic="core ports config macro skin device app"
# The logic files that need POSIX: the owner of a file descriptor, and flushing a file
# to the disk.
posix_allowed="core/unique_fd.h config/file_io.cpp"

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$file" ] || continue
    while IFS= read -r line; do
      inc=${line#*\"}
      inc=${inc%%\"*}
      target=${inc%/*}
      case $target in adapters/*) ;; *) target=${target%%/*} ;; esac
      ok=0
      for a in ${allowed[$folder]}; do [ "$a" = "$target" ] && ok=1; done
      if [ $ok -eq 0 ]; then
        echo "$file: includes \"$inc\", but $folder may include only: ${allowed[$folder]}" >&2
        status=1
      fi
    done < <(grep -E '^\s*#\s*include\s+"' "$file")
    if [[ " $logic " == *" $folder "* ]]; then
      system=$(grep -nE '^\s*#\s*include\s+<(Q[A-Za-z]*|X11/[^>]*|linux/[^>]*|sys/[^>]*|unistd\.h|fcntl\.h|poll\.h|dlfcn\.h|pthread\.h)>' "$file")
      if [ -n "$system" ] && [[ " $posix_allowed " != *" $file "* ]]; then
        echo "$file: a logic folder includes a system header: $system" >&2
        status=1
      fi
    fi
  done
done
exit $status
