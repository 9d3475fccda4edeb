#!/bin/sh
# Installs the Debian packages the build and the tests need, and the locale the tests use.
set -eu

packages="cmake ninja-build g++ clang-14 libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libbenchmark-dev libtinyxml2-dev nlohmann-json3-dev libpng-dev libstb-dev libassimp-dev libmeshoptimizer-dev assimp-testmodels python3 locales"
"$(dirname "$0")/install-packages.sh" $packages
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# The numeric-locale tests run in a locale that writes a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
