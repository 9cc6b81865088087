#!/usr/bin/env bash
# The Windows tests' private Wine prefix (WINEPREFIX): `start` makes it when missing and keeps
# its server running for the tests, so each test program starts in milliseconds; `stop` ends it.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX names the prefix}"
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
case ${1:-} in
start)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  # The tests' windows, menus and hooks need no display: Wine's null driver keeps them (and
  # GDI) without one, and shows nothing.
  if ! grep -q '^"Graphics"="null"' "$WINEPREFIX/user.reg"; then
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
  fi
  # A persistent server outlives this script; stop ends it.
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  # The server is up once it answers.
  wine cmd /c exit 0 >/dev/null 2>&1
  ;;
stop)
  wineserver -k 2>/dev/null || true
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
