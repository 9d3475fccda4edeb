#!/bin/sh
# Sets up a fresh machine, builds the host program and the plug-in, and runs the main job: the
# host program loads the plug-in, opens the example scene and runs the "Export" action of the
# "Orbenza" menu, answering the save dialog with the file named as the first argument (default:
# example.nyv). Further arguments are steps for the host program that run before the export (see
# hosts/3dsmax/maxhost/README.md), e.g. --dialog check:1028=on --dialog ok --action Settings.
#
# With --live first, it runs the live road instead: it builds the renderer stand-in, registers it
# as the renderer in a registry file of the run (build/live/registry.reg), runs "Render" (which
# starts the renderer), moves Box001, runs "Update", and prints what the renderer received each
# time. Further arguments are steps that run before "Render".
set -eu
if [ "${1:-}" = "--live" ]; then
  shift
  cd "$(dirname "$0")/.."
  ./scripts/setup.sh >&2
  cmake --preset default >&2
  cmake --build --preset default --target maxhost2023 NYVExportR2023 renderer-standin qelorbenzalive >&2
  run="$(pwd)/build/live"
  rm -rf "$run"
  mkdir -p "$run/resources" "$run/config"
  # Four consecutive ports on 127.0.0.1 that are free now.
  first="$(scripts/free-ports.sh 4 47100)"
  last=$((first + 3))
  bin_folder="$(pwd)/build/default/importers/sceneapi/livelink/bin"
  standin="$(pwd)/build/default/tools/renderer-standin/renderer-standin"
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\SOFTWARE\Tarsel\Orbenza 11]' \
    "\"BinName\"=\"$standin\"" \
    "\"BinFolder\"=\"$bin_folder\"" \
    "\"ResourceFolder\"=\"$run/resources\"" \
    "\"LiveLinkPort\"=dword:$(printf '%08x' "$first")" \
    "\"LiveLinkMaxPort\"=dword:$(printf '%08x' "$last")" >"$run/registry.reg"
  status=0
  TARSEL_REGISTRY_HKCU="$run/registry.reg" TARSEL_REGISTRY_HKLM="$run/none.reg" \
    ./build/default/hosts/3dsmax/maxhost/maxhost2023 \
    --plugin ./build/default/plugins/3dsmax/NYVExportR2023.dle \
    --scene examples/scenes/moving_camera.json --config-dir "$run/config" \
    "$@" --action Render --move Box001=10,0,0 --action Update || status=$?
  python3 scripts/live_received.py "$run/resources" || status=1
  # The renderer started by "Render" runs on; stop it.
  for instance in "$run"/resources/instance-*; do
    [ -e "$instance" ] && kill "${instance##*-}" 2>/dev/null || true
  done
  exit "$status"
fi
out="${1:-example.nyv}"
[ $# -gt 0 ] && shift
case "$out" in
  /*) ;;
  *) out="$(pwd)/$out" ;;
esac
cd "$(dirname "$0")/.."
./scripts/setup.sh >&2
cmake --preset default >&2
cmake --build --preset default --target maxhost2023 NYVExportR2023 >&2
exec ./build/default/hosts/3dsmax/maxhost/maxhost2023 \
  --plugin ./build/default/plugins/3dsmax/NYVExportR2023.dle \
  --scene examples/scenes/moving_camera.json \
  "$@" --save-as "$out" --action Export
