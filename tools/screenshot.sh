#!/usr/bin/env bash
# Starts the program under a virtual X display with a window manager, lets it
# settle, and saves a screenshot: tools/screenshot.sh [out.png] [folder]
# The program starts in the given folder (default: the current one).
#   DPI=192 tools/screenshot.sh ...   a desktop of that density (Xft.dpi, as
#                                     the desktops set it on a dense screen)
#   KEYS="Tab Tab Down" ...           keys typed once the window is up
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshot.png}")"
folder="${2:-$PWD}"
dpi="${DPI:-96}"
keys="${KEYS:-}"
bash "$root/tools/deps.sh" xvfb xauth openbox imagemagick x11-apps xdotool x11-xserver-utils
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target Kelpora
# Room for the window at its stored place, grown by the density.
width=$(( 1280 * dpi / 96 )); height=$(( 800 * dpi / 96 ))
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 ${width}x${height}x24 -dpi $dpi -noreset" bash -c "
  echo 'Xft.dpi: $dpi' | xrdb -nocpp -merge
  openbox >/dev/null 2>&1 &
  sleep 1
  cd '$folder' && '$root/build/Kelpora' &
  sleep 3
  if [ -n '$keys' ]; then xdotool key --delay 300 $keys; sleep 2; fi
  import -window root '$out'
  kill %2 %1 2>/dev/null || true
"
echo "screenshot: $out"
