#!/bin/sh
# Runs a Windows program of the cross build under Wine: wine-run.sh <prefix> <program> [arguments].
# The Wine prefix is made on first use (once, under a lock, when programs start in parallel).
# wine-run.sh --fresh <prefix> replaces the prefix by a new one: each test run starts with it, so
# that no registry key or file of an earlier run is seen. Wine's own diagnostics stay off, and the
# browser and .NET runtimes that a new prefix would offer to install are switched off.
set -eu
fresh=0
if [ "$1" = "--fresh" ]; then
  fresh=1
  shift
fi
prefix="$1"
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
if [ "$fresh" = 1 ]; then
  flock "$prefix.lock" sh -c '
    if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
    rm -rf "$WINEPREFIX"'
fi
if [ ! -f "$prefix/.ready" ]; then
  flock "$prefix.lock" sh -c '
    if [ ! -f "$WINEPREFIX/.ready" ]; then
      wineboot --init >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed for $WINEPREFIX" >&2; exit 1; }
      wineserver -w
      touch "$WINEPREFIX/.ready"
    fi'
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
