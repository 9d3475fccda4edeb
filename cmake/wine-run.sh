#!/bin/sh
# Runs a Windows program of the cross build under Wine: wine-run.sh <prefix> <program> [arguments].
# The Wine prefix is made on first use (once, under a lock, when programs start in parallel).
# Without a display (DISPLAY unset), an Xvfb server is started for the prefix on first use, so
# that the real user32 can show dialogs. wine-run.sh --fresh <prefix> replaces the prefix by a
# new one (each test run starts with it, so that no registry key or file of an earlier run is
# seen); wine-run.sh --stop <prefix> ends its Wine server and its Xvfb (each test run ends with
# it). Wine's own diagnostics stay off, and the browser and .NET runtimes that a new prefix would
# offer to install are switched off.
set -eu
mode=run
case "${1:-}" in
  --fresh) mode=fresh; shift ;;
  --stop) mode=stop; shift ;;
esac
prefix="$1"
shift
case "$prefix" in
  /*) ;;
  *) prefix="$(pwd)/$prefix" ;;
esac
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
lock="$prefix.lock"
xvfb_pid="$prefix.xvfb-pid"
xvfb_display="$prefix.xvfb-display"

stop() {
  flock "$lock" sh -c '
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -f "$1" ]; then kill "$(cat "$1")" 2>/dev/null || true; fi
    rm -f "$1" "$2"' sh "$xvfb_pid" "$xvfb_display"
}

case "$mode" in
  stop) stop; exit 0 ;;
  fresh) stop; flock "$lock" rm -rf "$WINEPREFIX" ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  flock "$lock" sh -c '
    if [ ! -f "$1" ] || ! kill -0 "$(cat "$1")" 2>/dev/null; then
      rm -f "$2"
      Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$2" >/dev/null 2>&1 &
      echo $! >"$1"
      for i in $(seq 100); do [ -s "$2" ] && break; sleep 0.1; done
      [ -s "$2" ] || { echo "wine-run.sh: Xvfb did not start" >&2; exit 1; }
    fi' sh "$xvfb_pid" "$xvfb_display"
  DISPLAY=":$(tr -d '\n' <"$xvfb_display")"
  export DISPLAY
fi

if [ ! -f "$prefix/.ready" ]; then
  flock "$lock" sh -c '
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      wineboot --init >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed for $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.ready"
    fi'
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
