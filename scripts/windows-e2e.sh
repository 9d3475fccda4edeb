#!/bin/sh
# The end-to-end check of the Windows build: maxhost2023.exe under Wine loads NYVExportR2023.dle,
# runs "Export" of examples/scenes/moving_camera.json and "Export Animation " (a frame sequence
# and its render script), and every file written must equal what the Linux build writes for the
# same steps, byte for byte, except the library's build stamp in the banner and the line ends of
# the render script (CRLF on Windows). Needs both builds (presets default and windows).
# Usage: scripts/windows-e2e.sh [linux build dir] [windows build dir]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="${1:-$root/build/default}"
windows="${2:-$root/build/windows}"
work="$windows/e2e"
scene="$root/examples/scenes/moving_camera.json"
rm -rf "$work"
mkdir -p "$work/linux/config" "$work/windows/config"

# run <side> <maxhost> <plug-in> [runner]: the same steps on each side, in that side's folder.
run() {
  side="$1"
  shift
  (cd "$work/$side" && "$@" --scene "$scene" --config-dir config \
      --save-as scene.nyv --action Export --save-as frames.nyv --action "Export Animation" \
      >"$work/$side.out" 2>"$work/$side.err") || {
    echo "windows-e2e.sh: the $side run failed:" >&2
    cat "$work/$side.err" >&2
    exit 1
  }
}
run linux "$linux/hosts/3dsmax/maxhost/maxhost2023" --plugin "$linux/plugins/3dsmax/NYVExportR2023.dle"
run windows "$root/cmake/wine-run.sh" "$windows/wine/e2e-prefix" "$windows/bin/maxhost2023.exe" \
  --plugin "$windows/plugins/3dsmax/NYVExportR2023.dle"
"$root/cmake/wine-run.sh" --stop "$windows/wine/e2e-prefix"

# The build stamp ("Fri Feb 11 13:51:42 2022") differs between the builds; so do the render
# script's line ends. MinGW's cos differs from glibc's in the last digits where the result is
# next to zero (cos of a right angle: 6.12303e-17 against 6.12323e-17), so written numbers below
# 1e-15 count as equal.
normal() {
  case "$1" in
    *.py) tr -d '\r' <"$1" ;;
    *.nyv) sed -E -e 's/[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}/BUILD-STAMP/' \
             -e 's/(^|[ ,])-?[0-9]\.?[0-9]*e-(1[5-9]|[2-9][0-9]|[1-9][0-9][0-9])([ ,]|$)/\1NEAR-ZERO\3/g' "$1" ;;
    *) cat "$1" ;;
  esac
}
status=0
files="$(cd "$work/linux" && find . -type f ! -path './config/*' | sort)"
[ -n "$files" ] || { echo "windows-e2e.sh: the Linux run wrote nothing" >&2; exit 1; }
for file in $files; do
  if [ ! -f "$work/windows/$file" ]; then
    echo "windows-e2e.sh: the Windows run did not write $file" >&2
    status=1
  else
    normal "$work/linux/$file" >"$work/linux.normal"
    normal "$work/windows/$file" >"$work/windows.normal"
    if ! cmp "$work/linux.normal" "$work/windows.normal" >&2; then
      echo "windows-e2e.sh: $file differs between the builds" >&2
      status=1
    fi
  fi
done
others="$(cd "$work/windows" && find . -type f ! -path './config/*' | sort)"
[ "$others" = "$files" ] || { echo "windows-e2e.sh: the builds wrote different files" >&2; status=1; }
[ "$status" = 0 ] && echo "windows-e2e.sh: $(echo "$files" | wc -l) files equal between the Linux and the Windows build"
exit "$status"
