#!/bin/sh
# The third-party libraries of the Windows build, from Debian only: installs the MinGW-w64
# toolchain, Wine and Xvfb, fetches the Debian source packages of TinyXML-2 and libpng (through a
# private apt source list, leaving the system's apt configuration as it is), and builds them and
# Debian's GoogleTest sources with cmake/toolchains/mingw-w64-x86_64.cmake into a prefix (default
# build/windows-deps). zlib is Debian's MinGW build; nlohmann-json and stb_image are header-only:
# their Debian headers (and nlohmann-json's CMake config) are linked into the prefix. A no-op when
# the prefix is current.
# Usage: scripts/windows-deps.sh [prefix]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${1:-$root/build/windows-deps}"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
work="$root/build/windows-deps-work"
jobs="${QEL_JOBS:-8}"

packages="g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 xvfb googletest nlohmann-json3-dev libstb-dev cmake ninja-build dpkg-dev"
"$root/scripts/install-packages.sh" $packages

# The prefix is current when it was built by this script and toolchain from the same packages.
stamp_of() {
  {
    cat "$0" "$toolchain"
    dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest nlohmann-json3-dev
  } | sha256sum | cut -d' ' -f1
}
stamp="$(stamp_of)"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  exit 0
fi

rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/apt/lists/partial" "$work/src"

# deb-src of the archive the machine already uses (the first URIs: line of its Debian sources).
uri="$(sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1 | cut -d' ' -f1)"
[ -n "$uri" ] || uri="http://deb.debian.org/debian"
echo "deb-src $uri bookworm main" > "$work/apt/sources.list"
apt_private() {
  apt-get -o Dir::Etc::sourcelist="$work/apt/sources.list" -o Dir::Etc::sourceparts=- \
    -o Dir::State::Lists="$work/apt/lists" "$@"
}
apt_private update
(cd "$work/src" && apt_private source --download-only tinyxml2 libpng1.6)
for dsc in "$work"/src/*.dsc; do
  (cd "$work/src" && dpkg-source --no-check -x "$dsc")
done
tinyxml2_src="$(find "$work/src" -maxdepth 1 -type d -name 'tinyxml2-*' | head -n 1)"
libpng_src="$(find "$work/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)"
[ -n "$tinyxml2_src" ] && [ -n "$libpng_src" ] || { echo "windows-deps.sh: source packages missing in $work/src" >&2; exit 1; }

# build <name> <source> [cmake options]: configures, builds and installs one library into the prefix.
build() {
  name="$1"
  src="$2"
  shift 2
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQEL_WINDOWS_DEPS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= "$@"
  cmake --build "$work/build-$name" -j "$jobs"
  cmake --install "$work/build-$name"
}
build tinyxml2 "$tinyxml2_src" -DBUILD_SHARED_LIBS=OFF -Dtinyxml2_BUILD_TESTING=OFF
build libpng "$libpng_src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT=/usr/x86_64-w64-mingw32
build googletest /usr/src/googletest -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=ON

# nlohmann-json: Debian's headers and CMake config, seen from the prefix (the config finds the
# headers relative to itself).
mkdir -p "$prefix/include" "$prefix/share/cmake"
ln -s /usr/include/nlohmann "$prefix/include/nlohmann"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/nlohmann_json"
# stb_image: header-only, Debian's header seen from the prefix.
ln -s /usr/include/stb "$prefix/include/stb"

rm -rf "$work"
echo "$stamp" > "$prefix/.stamp"
