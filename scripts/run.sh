#!/bin/sh
# Sets up a fresh machine, builds the host program and the plug-in, and runs the main job: the
# host program loads the plug-in, opens the example scene and runs the "Export" action of the
# "Orbenza" menu, answering the save dialog with the file named as the first argument (default:
# example.nyv). Further arguments are steps for the host program that run before the export (see
# hosts/3dsmax/maxhost/README.md), e.g. --dialog check:1028=on --dialog ok --action Settings.
set -eu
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
