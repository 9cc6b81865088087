#!/usr/bin/env bash
# Builds the Debian package in a build folder, checks its files, its dependencies and its
# desktop files, then runs the installed simulated program from a temporary prefix with a
# read-only data folder.  Usage: scripts/check_package.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
# The program's id and data folder, from the one place that holds them.
product() { sed -nE "s/.*$1 = \"([^\"]+)\";.*/\1/p" "$root/core/product.h"; }
id=$(product kAppId)
share=usr/share/$(product kUserFolderName)

fail() { echo "check_package: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zrv-package-XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cmake --build "$build" -j2 --target ZRV_Vantix ZRV_Vantix-sim zrv_icons >/dev/null
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/*.deb)
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Contents.
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
expected=(
  usr/bin/ZRV_Vantix usr/bin/ZRV_Vantix-sim
  $share/config.ini $share/Macro_CN.dat $share/Macro_EN.dat
  $share/constMacro.dat
  $share/skins/INI_CN/defMacro.dat $share/skins/INI_EN/defMacro.dat
  usr/lib/udev/rules.d/70-zrv-vantix.rules
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml
)
# The GNOME Shell extension: one folder, the ES module for 45 and later, __init__.js for 42 to 44.
extension=usr/share/gnome-shell/extensions/$(product kGnomeExtensionUuid)
expected+=("$extension/metadata.json" "$extension/extension.js" "$extension/__init__.js")
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
for f in "${expected[@]}"; do grep -qx "./$f" "$work/contents" || fail "missing in the package: /$f"; done
skins=$(find "$root/data/skins" -type f | wc -l)
packaged=$(grep -c "^\./$share/skins/.*[^/]$" "$work/contents")
[ "$skins" -eq "$packaged" ] || fail "the package holds $packaged skin files, data/skins $skins"
! grep -q "$build\|/tests/\|zrv_.*_tests\|zrv_bench" "$work/contents" || fail "build or test files in the package"

# Dependencies: found by dpkg-shlibdeps, with versions, for every library the program links.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libx11-6 libxi6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib"
done
grep -qE "libqt6widgets6 \(>= [0-9.]+\)" <<<"$depends" || fail "Depends carries no library versions (dpkg-shlibdeps not used?)"

# Files unpacked as dpkg would; the desktop entry and metainfo validated.
prefix="$work/root"
dpkg-deb -x "$deb" "$prefix"
# The windows' class and app id are the entry's id: docks match them to it.
grep -qx "StartupWMClass=$id" "$prefix/usr/share/applications/$id.desktop" || fail "the desktop entry's StartupWMClass is not $id"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
  echo "desktop-file-validate: ok"
else
  echo "desktop-file-validate missing (desktop-file-utils): desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
  echo "appstreamcli validate: ok"
else
  echo "appstreamcli missing (appstream): metainfo not validated"
fi
grep -q '"45"' "$prefix/$extension/metadata.json" && grep -q '"43"' "$prefix/$extension/metadata.json" ||
  fail "the extension's metadata does not name GNOME Shell 43 and 45"
grep -q '^export default class' "$prefix/$extension/extension.js" || fail "extension.js is not the ES module"
grep -q '^var extension = ' "$prefix/$extension/__init__.js" || fail "__init__.js does not hold the 42-44 form"
grep -q 'TAG+="uaccess"' "$prefix/usr/lib/udev/rules.d/70-zrv-vantix.rules" || fail "udev rule without uaccess"

# The installed simulated program: shipped files read-only, the user's under XDG_CONFIG_HOME.
data="$prefix/$share"
chmod -R a-w "$data"
(cd "$data" && find . -type f -exec md5sum {} + | sort) >"$work/data.md5"
mkdir -p "$work/run" "$work/home" && chmod 700 "$work/run"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/run" HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
user="$XDG_CONFIG_HOME/zrv-vantix"
run() { (cd / && echo UNPLUG | timeout 60 "$@" 2>"$work/stderr") || { cat "$work/stderr" >&2; fail "$* failed"; }; }
features() { grep '^FEATURE' || true; }

installed=$(run "$prefix/usr/bin/ZRV_Vantix-sim")
grep -qx EXIT <<<"$installed" || fail "the installed program did not end with EXIT"
for f in config.ini Macro_CN.dat Macro_EN.dat; do
  [ -f "$user/$f" ] || fail "$user/$f was not created"
  [ -w "$user/$f" ] || fail "$user/$f is not writable"
done
[ ! -e "$prefix/usr/bin/config.ini" ] || fail "the program wrote beside the installed executable"

# The factory profile: the same reports as a portable copy with the shipped config.ini.
portable="$work/portable"
mkdir -p "$portable"
cp "$build/bin/ZRV_Vantix-sim" "$portable/"
cp -r "$root/data/." "$portable/"
factory=$(XDG_CONFIG_HOME="$work/unused" run "$portable/ZRV_Vantix-sim")
[ -n "$(features <<<"$factory")" ] || fail "the portable copy sent no feature reports"
[ "$(features <<<"$installed")" = "$(features <<<"$factory")" ] || fail "the installed program did not apply the factory profile"
[ ! -e "$work/unused" ] || fail "the portable copy wrote to XDG_CONFIG_HOME"
echo "installed start: $(features <<<"$installed" | wc -l) feature reports, as the portable copy"

# A profile change survives a restart.
switched=$(run "$prefix/usr/bin/ZRV_Vantix-sim" --profile 3)
grep -qx 'CurConfig=3' "$user/config.ini" || fail "--profile 3 did not reach $user/config.ini"
[ "$(features <<<"$switched")" != "$(features <<<"$installed")" ] || fail "--profile 3 sent the same reports"
again=$(run "$prefix/usr/bin/ZRV_Vantix-sim")
# The start-up applies profile 1 first, then --profile 3: the restart repeats the last apply.
count=$(features <<<"$again" | wc -l)
[ "$(features <<<"$again")" = "$(features <<<"$switched" | tail -n "$count")" ] || fail "the restart did not apply profile 3"
echo "profile 3 survives a restart"

(cd "$data" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$work/data.md5" || fail "the data folder changed"
echo "check_package: all checks passed"
