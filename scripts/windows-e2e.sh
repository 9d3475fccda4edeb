#!/bin/sh
# The end-to-end check of the Windows build: maxhost2023.exe under Wine loads NYVExportR2023.dle,
# runs "Export" of examples/scenes/moving_camera.json and "Export Animation " (a frame sequence
# and its render script), and every file written must equal what the Linux build writes for the
# same steps, byte for byte, except the library's build stamp in the banner and the line ends of
# the render script (CRLF on Windows). Then the live road: each side registers its own renderer
# stand-in as the installation (Linux: a registry file of the run; Windows: the registry of a Wine
# prefix of its own), runs "Render" (which starts the stand-in), moves Box001 and runs "Update",
# as ./scripts/run.sh --live does; every scene the Windows stand-in received, and its verdict,
# must equal the Linux stand-in's, except the build stamp and the numbers next to zero (below),
# and so must the host's output except the plug-in's path. Needs both builds (presets default and windows).
# Usage: scripts/windows-e2e.sh [linux build dir] [windows build dir]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
linux="${1:-$root/build/default}"
windows="${2:-$root/build/windows}"
work="$windows/e2e"
scene="$root/examples/scenes/moving_camera.json"
prefix="$windows/wine/e2e-prefix"
# The live road's prefix: the installation registered there is never seen by the export above.
live_prefix="$windows/wine/e2e-live-prefix"
rm -rf "$work"
mkdir -p "$work/linux/config" "$work/windows/config" "$work/live-linux/resources" "$work/live-linux/config" \
  "$work/live-windows/resources" "$work/live-windows/config"

# Whatever happens, no renderer stand-in and no Wine server of this run outlives it (once: a
# process id is not signalled again after its stand-in ended).
cleaned=no
cleanup() {
  [ "$cleaned" = no ] || return 0
  cleaned=yes
  for instance in "$work"/live-linux/resources/instance-*; do
    [ -e "$instance" ] && kill "${instance##*-}" 2>/dev/null || true
  done
  "$root/cmake/wine-run.sh" --stop "$prefix" || true
  "$root/cmake/wine-run.sh" --stop "$live_prefix" || true
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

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
run windows "$root/cmake/wine-run.sh" "$prefix" "$windows/bin/maxhost2023.exe" \
  --plugin "$windows/plugins/3dsmax/NYVExportR2023.dle"
"$root/cmake/wine-run.sh" --stop "$prefix"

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

# The live road. Eight consecutive ports on 127.0.0.1 that are free now: four for each side.
first="$("$root/scripts/free-ports.sh" 8 47200)"
[ -n "$first" ] || { echo "windows-e2e.sh: no eight free ports for the live road" >&2; exit 1; }

# registry <file> <renderer> <program folder> <resource folder> <first port>: the installation
# of major 11 (paths as given; a backslash is doubled).
registry() {
  escaped() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\SOFTWARE\Tarsel\Orbenza 11]' \
    "\"BinName\"=\"$(escaped "$2")\"" \
    "\"BinFolder\"=\"$(escaped "$3")\"" \
    "\"ResourceFolder\"=\"$(escaped "$4")\"" \
    "\"LiveLinkPort\"=dword:$(printf '%08x' "$5")" \
    "\"LiveLinkMaxPort\"=dword:$(printf '%08x' $(($5 + 3)))" >"$1"
}
# The Windows name of a path of this machine under Wine (drive Z: is the root).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# live <side> <maxhost> <plug-in> [runner]: "Render", the move, "Update", bounded in time (a
# transfer that hangs fails the road).
live() {
  side="$1"
  shift
  (cd "$work/live-$side" && timeout 120 "$@" --scene "$scene" --config-dir config \
      --action Render --move Box001=10,0,0 --action Update >"$work/live-$side.out" 2>"$work/live-$side.err") || {
    code=$?
    if [ "$code" = 124 ]; then
      echo "windows-e2e.sh: the live road of the $side build did not end within 120 s" >&2
    else
      echo "windows-e2e.sh: the live road of the $side build failed (exit status $code):" >&2
    fi
    cat "$work/live-$side.err" >&2
    exit 1
  }
}
registry "$work/live-linux/registry.reg" "$linux/tools/renderer-standin/renderer-standin" \
  "$linux/importers/sceneapi/livelink/bin" "$work/live-linux/resources" "$first"
live linux env TARSEL_REGISTRY_HKCU="$work/live-linux/registry.reg" TARSEL_REGISTRY_HKLM="$work/live-linux/none.reg" \
  "$linux/hosts/3dsmax/maxhost/maxhost2023" --plugin "$linux/plugins/3dsmax/NYVExportR2023.dle"
registry "$work/live-windows/registry.reg" "$(windows_path "$windows/bin/renderer-standin.exe")" \
  "$(windows_path "$windows/importers/sceneapi/livelink/bin")" "$(windows_path "$work/live-windows/resources")" \
  $((first + 4))
# An installation registered by an earlier run goes first.
"$root/cmake/wine-run.sh" "$live_prefix" reg delete 'HKEY_CURRENT_USER\SOFTWARE\Tarsel' /f >/dev/null 2>&1 || true
"$root/cmake/wine-run.sh" "$live_prefix" reg import "$(windows_path "$work/live-windows/registry.reg")" \
    >/dev/null 2>"$work/live-windows.err" || {
  echo "windows-e2e.sh: the test registry could not be imported into $live_prefix:" >&2
  cat "$work/live-windows.err" >&2
  exit 1
}
live windows "$root/cmake/wine-run.sh" "$live_prefix" "$windows/bin/maxhost2023.exe" \
  --plugin "$windows/plugins/3dsmax/NYVExportR2023.dle"
cleanup

# received <side>: the scenes its stand-in kept, in the order received (one stand-in per side).
received() { (cd "$work/live-$1/resources" && ls scene-*-*.result 2>/dev/null | sort -t- -k3 -n | sed 's/\.result$//'); }
linux_scenes="$(received linux)"
windows_scenes="$(received windows)"
if [ -z "$linux_scenes" ]; then
  echo "windows-e2e.sh: the Linux stand-in received nothing on the live road" >&2
  exit 1
fi
if [ "$(echo "$linux_scenes" | wc -l)" != "$(echo "$windows_scenes" | wc -l)" ]; then
  echo "windows-e2e.sh: the stand-ins received different numbers of scenes:" \
    "$(echo $linux_scenes) on Linux, $(echo $windows_scenes) on Windows" >&2
  exit 1
fi
number=0
for linux_scene in $linux_scenes; do
  number=$((number + 1))
  windows_scene="$(echo "$windows_scenes" | sed -n "${number}p")"
  for ending in result nyv; do
    normal "$work/live-linux/resources/$linux_scene.$ending" >"$work/linux.normal"
    normal "$work/live-windows/resources/$windows_scene.$ending" >"$work/windows.normal"
    if ! cmp "$work/linux.normal" "$work/windows.normal" >&2; then
      echo "windows-e2e.sh: scene $number of the live road ($ending) differs between the builds" >&2
      status=1
    fi
  done
  case "$(cat "$work/live-linux/resources/$linux_scene.result")" in
    accepted*) ;;
    *) echo "windows-e2e.sh: the renderer refused scene $number of the live road:" \
         "$(cat "$work/live-linux/resources/$linux_scene.result")" >&2; status=1 ;;
  esac
done
# What the host printed: the menu, the progress of both transfers, any message box.
for side in linux windows; do
  sed 's|^loaded .*NYVExportR2023.dle: |loaded PLUGIN: |' "$work/live-$side.out" >"$work/$side.normal"
done
if ! cmp "$work/linux.normal" "$work/windows.normal" >&2; then
  echo "windows-e2e.sh: the host's output on the live road differs between the builds" >&2
  status=1
fi
[ "$status" = 0 ] && echo "windows-e2e.sh: the $number scenes of the live road equal between the Linux and the Windows build"
exit "$status"
