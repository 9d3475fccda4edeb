#!/bin/sh
# Sets up a fresh machine, builds everything and runs every test (the README's test command).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default -DQEL_WARNINGS_AS_ERRORS="${QEL_WARNINGS_AS_ERRORS:-OFF}"
cmake --build --preset default
ctest --preset default
