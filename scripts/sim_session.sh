# Sourced by the screenshot scripts: a private X server, the simulated-mouse program started
# from a folder of its own, and xdotool helpers to aim at the skin's elements.
# The sourcing script sets repo and build first.
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
tray_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -d "$work/wineprefix" ] && WINEPREFIX="$work/wineprefix" wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# scale: screen pixels per layout pixel (the Linux program's QT_SCALE_FACTOR, the Windows
# program's DPI over 96); windows_bin: the Windows build's bin folder, whose program then runs
# under Wine in a prefix of its own (made from $windows_bin/../wineprefix).
scale=${scale:-1}
windows_bin=${windows_bin:-}
# Under Wine a tray (trayer) sits right of the window: without one Wine shows its own
# notification area over the window's corner.
extra=0
[ -n "$windows_bin" ] && extra=200
Xvfb -displayfd 3 -nolisten tcp -screen 0 $((800 * scale + extra))x$((600 * scale))x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
if [ -n "$windows_bin" ]; then
    trayer --edge top --align right --widthtype pixel --width 100 --heighttype pixel --height 24 >/dev/null 2>&1 &
    tray_pid=$!
fi
mkdir -p "${shots:-$repo/docs}"

# Starts the program alone in a folder with its files, on the factory profile, in English
# (VER_SEL 1) or Chinese (0), and waits for its window. Its output goes to $work/output.
start_program() {
    rm -rf "$work/program"
    mkdir -p "$work/program"
    if [ -n "$windows_bin" ]; then
        cp "$windows_bin/ZRV_Vantix-sim.exe" "$work/program/"
        touch "$work/program/portable"
    else
        cp "$build/bin/ZRV_Vantix-sim" "$work/program/"
    fi
    cp -r "$repo/data/skins" "$repo/data/Macro_CN.dat" "$repo/data/Macro_EN.dat" "$repo/data/constMacro.dat" "$work/program/"
    cp "$repo/data/config.ini" "$work/program/config.ini"
    sed -i "s/^VER_SEL=.*/VER_SEL=$1/; s/^CurConfig=.*/CurConfig=1/" "$work/program/config.ini"
    mkdir -m 700 "$work/program/run"
    # Standard input stays open (the end of input would unplug the simulated mouse).
    rm -f "$work/input"
    mkfifo "$work/input"
    if [ -n "$windows_bin" ]; then
        wine_prefix
        WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
            wine "$work/program/ZRV_Vantix-sim.exe" <"$work/input" >"$work/output" 2>&1 &
        class=zrv_vantix-sim.exe
    else
        XDG_RUNTIME_DIR="$work/program/run" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
            "$work/program/ZRV_Vantix-sim" <"$work/input" >"$work/output" 2>&1 &
        class=ZRV_Vantix-sim
    fi
    program_pid=$!
    exec 4>"$work/input"
    window=""
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --classname "$class" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; cat "$work/output" >&2; exit 1; }
    park
    sleep 1
}

# The end of input unplugs the mouse: the program ends.
stop_program() {
    exec 4>&-
    wait "$program_pid" || true
    program_pid=""
}

# Centre of an element of the English layouts (the Chinese ones put them at the same places):
# centre [layout file] [section] index, by default a MainButtons element.
centre() {
    if [ $# -eq 1 ]; then set -- skin_main_en.ini '[BUTTONPOS]' "$1"; fi
    tr -d '\r' <"$repo/data/skins/INI_EN/$1" |
        awk -F, -v section="$2" -v key="$3" -v scale="$scale" '/^\[/ { inside = ($0 == section) }
            inside && index($0, key "=") == 1 { printf "%d %d\n", ($2 + $4 / 2) * scale, ($3 + $5 / 2) * scale; exit }'
}

# The Windows program's prefix, made once: the Windows tests' prefix linked in (its files are only
# read), its registry copied, shown on this X server at this scale.
wine_prefix() {
    [ -d "$work/wineprefix" ] && return
    base="$windows_bin/../wineprefix"
    [ -f "$base/system.reg" ] || { echo "no Wine prefix at $base: run the Windows tests first" >&2; exit 1; }
    # The real folder: a link copied as a link would let the hives below go from the original.
    base=$(cd "$base" && pwd -P)
    cp -al "$base" "$work/wineprefix"
    for hive in system.reg userdef.reg user.reg; do
        rm "$work/wineprefix/$hive"
        cp "$base/$hive" "$work/wineprefix/$hive"
    done
    sed -i '/^"Graphics"="null"/d' "$work/wineprefix/user.reg"
    WINEPREFIX="$work/wineprefix" WINEDEBUG=-all wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d $((96 * scale)) /f >/dev/null 2>&1
}

# Hover changes only while the pointer moves over the window's shape: rest it on a part of the
# skin that is no element (outside the shape the element last under it would stay lit).
park() { xdotool mousemove --sync $((412 * scale)) $((580 * scale)); }

click() {
    xdotool mousemove --sync $(centre "$@") click 1
    park
    sleep 0.5
}

# The screen, or with shots set another folder than docs/.
shot() {
    import -window root "${shots:-$repo/docs}/$1"
    echo "${shots:-docs}/$1"
}
