#!/bin/sh
# Screenshots of the Windows program under Wine, each page in both languages at 100 % and 200 %
# (docs/windows_<page>_<en|cn>_<1|2>x.png), and how many of their pixels differ from the Linux
# program's picture of the same page at the same scale (fonts differ a little).
# Usage: scripts/windows_screenshots.sh [Linux build] [Windows build]
#        (default: build build-windows; the Windows tests' Wine prefix must exist)
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$repo/build}
windows=${2:-$repo/build-windows}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# One program's three pages: runner (linux or windows), scale, VER_SEL, language's name.
pages() (
    repo=$repo build=$linux scale=$2 shots=$out/$1
    windows_bin=""
    [ "$1" = windows ] && windows_bin=$windows/bin
    . "$repo/scripts/sim_session.sh"
    start_program "$3"
    shot "main_$4_$2x.png" >/dev/null
    click 10
    shot "advanced_$4_$2x.png" >/dev/null
    click 11
    sleep 1.5  # the lamp's first period
    shot "color_$4_$2x.png" >/dev/null
    stop_program
)

for scale in 1 2; do
    for language in en:1 cn:0; do
        name=${language%:*}
        for runner in linux windows; do pages "$runner" "$scale" "${language#*:}" "$name"; done
        for page in main advanced color; do
            picture=${page}_${name}_${scale}x.png
            # Only the window: the rest of the screen is black on both.
            size=$((800 * scale))x$((600 * scale))+0+0
            convert "$out/windows/$picture" -crop "$size" +repage "$repo/docs/windows_$picture"
            convert "$out/linux/$picture" -crop "$size" +repage "$out/linux_$picture"
            # Exactly, and beyond what two JPEG decoders' rounding and two font renderers' edges
            # make (a channel off by more than 10 %).
            exact=$(compare -metric AE "$repo/docs/windows_$picture" "$out/linux_$picture" null: 2>&1 || true)
            fuzzy=$(compare -metric AE -fuzz 10% "$repo/docs/windows_$picture" "$out/linux_$picture" null: 2>&1 || true)
            echo "docs/windows_$picture: of $((480000 * scale * scale)) pixels $exact differ from Linux, $fuzzy by more than 10 %"
        done
    done
done
