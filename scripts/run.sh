#!/bin/sh
# Sets up a fresh machine, builds the system and runs its main job: writes the example scene to
# the file named as the first argument (default: example.nyv), or to standard output with "-".
set -eu
out="${1:-example.nyv}"
case "$out" in
  -|/*) ;;
  *) out="$(pwd)/$out" ;;
esac
cd "$(dirname "$0")/.."
./scripts/setup.sh >&2
cmake --preset default >&2
cmake --build --preset default --target write_example_scene >&2
exec ./build/default/examples/write_example_scene "$out"
