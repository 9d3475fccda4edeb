#!/bin/sh
# Builds the two consumer projects (add_subdirectory, and find_package after cmake --install)
# and checks that each writes a scene. Usage: check_consumers.sh <source dir> <work dir>
set -eu
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cmake -S "$src/testing/consumers/subdirectory" -B "$work/sub" -G Ninja -DQEL_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=Release >"$work/sub.log"
cmake --build "$work/sub" --target consumer >>"$work/sub.log"
"$work/sub/consumer" "$work/sub.nyv"
grep -q '^version 9$' "$work/sub.nyv"

cmake -S "$src" -B "$work/lib" -G Ninja -DBUILD_TESTING=OFF -DQEL_BUILD_EXAMPLES=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$work/prefix" >"$work/lib.log"
cmake --build "$work/lib" >>"$work/lib.log"
cmake --install "$work/lib" >>"$work/lib.log"
# The library's headers go into its own folder, and no stand-in of a system header goes where a
# consumer's include path would find it before the system's own (a windows.h there would shadow
# the real one on Windows).
for header in windows.h platform_types.h platform_utf8.h platform_registry_file.h platform_ui.h commctrl.h; do
  if [ -e "$work/prefix/include/$header" ] || [ -e "$work/prefix/include/qelsceneapi/$header" ]; then
    echo "the install puts $header into a consumer's include folder" >&2
    exit 1
  fi
done
[ -e "$work/prefix/include/qelsceneapi/sceneapi.h" ] || { echo "the install lacks qelsceneapi/sceneapi.h" >&2; exit 1; }
cmake -S "$src/testing/consumers/package" -B "$work/pkg" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release >"$work/pkg.log"
cmake --build "$work/pkg" >>"$work/pkg.log"
"$work/pkg/consumer" "$work/pkg.nyv"
grep -q '^version 9$' "$work/pkg.nyv"
rm -rf "$work"
echo "both consumers wrote a scene"
