#!/usr/bin/env bash
# Checks how the two windows behave under real X11 window managers, each on a
# virtual display of its own: the view window's type and hints, one taskbar
# entry, stacking both ways, minimising and restoring the browser window (the
# view window goes and comes back in its state), minimising the view window
# alone, quick minimise/restore, the error box, and closing. "none" runs the
# program with no window manager at all. Prints one line per check and a
# summary per window manager; screenshots go to OUTDIR/WM-*.png.
#   tools/check-window-managers.sh [-o OUTDIR] [WM...]
# WM: openbox, xfwm4, metacity, fluxbox, kwin_x11 or none
# (default: openbox xfwm4 metacity fluxbox none).
# Not part of the test suite: window managers differ, and some take seconds.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--inside" ]; then
  wm="$2"; out="$3"; prog="$4"
  pass=0; fail=0
  check() {   # check DESCRIPTION COMMAND...
    local what="$1"; shift
    if "$@"; then echo "  ok    $what"; pass=$((pass + 1)); else echo "  FAIL  $what"; fail=$((fail + 1)); fi
  }
  note() { echo "  note  $*"; }
  settle() { sleep "${1:-1}"; }
  ids() { xprop -root "$1" 2>/dev/null | sed -n 's/.*# //p' | tr -d ',' ; }
  hex() { printf '0x%x' "$1"; }
  ours() {   # the program's managed windows; without a manager, its top-level windows
    local w
    if [ "$wm" = none ]; then
      for w in $(xdotool search --pid "$pid" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_ && hex "$w" && echo
      done
    else
      for w in $(ids _NET_CLIENT_LIST); do
        [ "$(xprop -id "$w" _NET_WM_PID 2>/dev/null | sed 's/.* = //')" = "$pid" ] && echo "$w"
      done
    fi
  }
  frame_origin() {   # top-left corner of the frame: the client's less the frame extents
    local x y l t
    x="$(xwininfo -id "$1" | awk '/Absolute upper-left X/{print $NF}')"
    y="$(xwininfo -id "$1" | awk '/Absolute upper-left Y/{print $NF}')"
    l=0; t=0
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && read -r l _ t _ <<<"$(prop "$1" _NET_FRAME_EXTENTS | tr -d ',')"
    echo "$((x - l)),$((y - t))"
  }
  titled() { local w; for w in $(ours); do xprop -id "$w" WM_NAME | grep -q "= \"$1" && echo "$w"; done; }
  mapped() { [ -n "$1" ] && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
  unmapped() { ! mapped "$1"; }
  both_mapped() { mapped "$browser" && mapped "$view"; }
  has_state() { [ -n "$1" ] && xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q "$2"; }
  lacks_state() { ! has_state "$1" "$2"; }
  iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
  toplevel() {   # the window's ancestor just below the root: its frame, or itself
    local w="$1" p
    while p="$(xwininfo -id "$w" -tree 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')"; do
      [ -z "$p" ] || [ "$p" = "$rootid" ] && break
      w="$p"
    done
    echo "$w"
  }
  above() {   # above A B: A is stacked above B on the screen (the server lists the top first)
    local a b
    a="$(toplevel "$1")"; b="$(toplevel "$2")"
    xwininfo -root -children | awk -v a="$a" -v b="$b" '$1 == a { pa = NR } $1 == b { pb = NR }
      END { exit !(pa && pb && pa < pb) }'
  }
  active_is() { [ "$(ids _NET_ACTIVE_WINDOW | awk '{ print $1 }')" = "$1" ]; }   # xfwm4 adds a second item
  same() { [ "$1" = "$2" ]; }
  position() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Position: \([0-9,-]*\).*/\1/p'; }
  alive() { kill -0 "$pid" 2>/dev/null; }
  dead() { ! alive; }
  prop() { xprop -id "$1" "$2" 2>/dev/null | sed 's/^[^=:]*[=:] *//'; }
  minimise() { xdotool windowminimize "$1" 2>/dev/null; }
  # As a taskbar or pager does it: _NET_ACTIVE_WINDOW from a pager, which
  # window managers with focus-stealing prevention honour.
  activate() { if [ "$wm" = none ]; then xdotool windowfocus "$1"; else xdotool windowactivate "$1"; fi; } 2>/dev/null
  button() { xdotool mousemove --window "$browser" 70 314 click 1; }   # the actual-size button
  shot() { import -window root "$out/$wm-$1.png" 2>/dev/null; }

  rootid="$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')"
  # A start folder of its own: a picture larger than the view window, and a
  # file that is no bitmap, for the error box.
  folder="$(mktemp -d)"
  convert -size 640x480 gradient:navy-gold "BMP3:$folder/a.bmp"
  printf 'not a bitmap' >"$folder/b.bmp"

  if [ "$wm" != none ]; then
    case "$wm" in
      xfwm4) xfwm4 --compositor=off >/dev/null 2>&1 & ;;
      kwin_x11) kwin_x11 >/dev/null 2>&1 & ;;
      *) "$wm" >/dev/null 2>&1 & ;;
    esac
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.2; done
    settle 2
  fi
  (cd "$folder" && exec env QT_QPA_PLATFORM=xcb "$prog") 2>/dev/null &
  pid=$!
  for _ in $(seq 50); do [ -n "$(titled Kelpora)" ] && break; sleep 0.2; done
  settle
  browser="$(titled Kelpora | head -1)"
  echo "== $wm (browser ${browser:-missing})"
  [ -n "$browser" ] || { echo "  FAIL  the browser window never came up"; kill "$pid"; exit 1; }
  check "the browser window starts visible" mapped "$browser"
  check "the browser window's frame stands where its layout says (221, 47)" same "$(frame_origin "$browser")" 221,47
  frame="$(prop "$browser" _NET_FRAME_EXTENTS)"
  note "browser client at $(position "$browser"), frame extents ${frame:-none}"

  activate "$browser"; settle 0.5
  xdotool mousemove --window "$browser" 200 47 click 1; settle   # the first file: a.bmp
  button; settle 2
  view="$(titled 'Kelpora - a.bmp' | grep -v "^$browser\$" | head -1)"
  [ -n "$view" ] || view="$(ours | grep -v "^$browser\$" | head -1)"
  check "the actual-size button shows the view window" mapped "$view"
  [ -n "$view" ] || { echo "  no view window: giving up"; kill "$pid"; exit 1; }
  shot 1-shown

  # What the view window says to the window manager.
  check "view window type is normal only" same "$(prop "$view" _NET_WM_WINDOW_TYPE)" "_NET_WM_WINDOW_TYPE_NORMAL"
  check "view window is transient for nothing" same "$(prop "$view" WM_TRANSIENT_FOR)" "not found."
  check "view window skips the taskbar" has_state "$view" _NET_WM_STATE_SKIP_TASKBAR
  check "view window skips the pager" has_state "$view" _NET_WM_STATE_SKIP_PAGER
  check "browser window is on the taskbar" lacks_state "$browser" _NET_WM_STATE_SKIP_TASKBAR
  leader="$(prop "$view" WM_CLIENT_LEADER | sed 's/.*# //')"
  check "both windows have one client leader" same "$(prop "$browser" WM_CLIENT_LEADER | sed 's/.*# //')" "$leader"
  check "both windows are in one window group" same "$(xprop -id "$browser" WM_HINTS | grep group)" "$(xprop -id "$view" WM_HINTS | grep group)"
  check "the group leader names the program" same "$(prop "$leader" _NET_WM_NAME)" '"Kelpora"'
  check "the group leader carries the program's icon" bash -c "xprop -id $leader _NET_WM_ICON | grep -q 'Icon (32 x 32)'"
  check "the browser window's icon title is the program's" same "$(prop "$browser" _NET_WM_ICON_NAME)" '"Kelpora"'
  entries=0
  for w in $(ours); do lacks_state "$w" _NET_WM_STATE_SKIP_TASKBAR && entries=$((entries + 1)); done
  check "one taskbar entry for the program" same "$entries" 1

  if [ "$wm" = none ]; then
    check "without a window manager both windows are up" mapped "$browser"
    xdotool mousemove --window "$browser" 200 47 click 1; settle
    check "the browser window still answers" alive
    kill "$pid"; wait "$pid" 2>/dev/null
    echo "== $wm: $pass passed, $fail failed"
    rm -rf "$folder"
    exit $((fail > 0))
  fi

  # Stacking: either window comes in front when activated. The view window
  # is moved over the browser window first, so that one covers the other.
  note "the window manager placed the view window at $(frame_origin "$view")"
  xdotool windowmove "$view" 400 150; settle
  activate "$browser"; settle
  check "activating the browser window puts it above the view window" above "$browser" "$view"
  check "and makes it active" active_is "$browser"
  shot 2-browser-front
  activate "$view"; settle
  check "activating the view window puts it above the browser window" above "$view" "$browser"
  activate "$browser"; settle
  xdotool mousemove --window "$browser" 180 29 click 1; settle   # a click on the file list's title area
  check "a click into the browser window keeps it in front" above "$browser" "$view"

  # Minimising the browser window takes the view window along and back.
  before="$(position "$view")"
  minimise "$browser"; settle
  check "minimising the browser window hides it" unmapped "$browser"
  check "and the view window with it" unmapped "$view"
  shot 3-minimised
  activate "$browser"; settle 1.5
  check "restoring the browser window shows it" mapped "$browser"
  check "and the view window again" mapped "$view"
  check "the view window keeps its place" same "$(position "$view")" "$before"
  check "the view window still skips the taskbar" has_state "$view" _NET_WM_STATE_SKIP_TASKBAR
  check "the browser window is active after restoring" active_is "$browser"
  check "and in front" above "$browser" "$view"
  shot 4-restored

  # The view window in front when it was the active one.
  activate "$view"; settle
  minimise "$browser"; settle
  activate "$browser"; settle 1.5
  check "restored after working in the view window, the view window is in front" above "$view" "$browser"

  # A maximised view window comes back maximised.
  wmctrl -ir "$view" -b add,maximized_vert,maximized_horz; settle
  check "the view window maximises" has_state "$view" _NET_WM_STATE_MAXIMIZED_VERT
  minimise "$browser"; settle
  check "minimising the browser window hides the maximised view window" unmapped "$view"
  activate "$browser"; settle 1.5
  check "the view window comes back maximised" has_state "$view" _NET_WM_STATE_MAXIMIZED_VERT
  check "and shown" mapped "$view"
  wmctrl -ir "$view" -b remove,maximized_vert,maximized_horz; settle

  # The view window minimised by itself goes alone, and stays minimised.
  minimise "$view"; settle
  check "minimising the view window hides it" unmapped "$view"
  check "but not the browser window" mapped "$browser"
  minimise "$browser"; settle
  activate "$browser"; settle 1.5
  check "after the browser window's minimise and restore the view window stays minimised" unmapped "$view"
  check "while the browser window is back" mapped "$browser"
  activate "$browser"; settle 0.5
  button; settle 1.5
  check "the actual-size button brings the minimised view window back" mapped "$view"
  check "in the normal state" lacks_state "$view" _NET_WM_STATE_MAXIMIZED_VERT

  # Minimise and restore in quick succession.
  for _ in 1 2 3 4 5; do minimise "$browser"; sleep 0.05; activate "$browser"; sleep 0.05; done
  settle 2
  check "after quick minimise/restore the browser window is shown" mapped "$browser"
  check "and the view window too" mapped "$view"
  for _ in 1 2 3; do minimise "$browser"; activate "$browser"; done
  settle 2
  check "after minimise/restore with no pause both are shown" both_mapped

  # Minimise and restore while the error box is open.
  activate "$browser"; settle 0.5
  xdotool mousemove --window "$browser" 200 62 click 1; settle 1.5   # b.bmp: no bitmap
  box="$(ours | grep -v -e "^$browser\$" -e "^$view\$" | head -1)"
  check "a bad file opens the error box" mapped "$box"
  shot 5-box
  minimise "$browser"; settle
  activate "$browser"; settle 1.5
  check "with the box open, restoring shows the browser window" mapped "$browser"
  check "and the view window" mapped "$view"
  check "and the box" mapped "$box"
  [ -n "$box" ] && activate "$box" && settle 0.5 && xdotool key --window "$box" Return; settle
  check "the box closes" unmapped "$box"
  check "both windows still shown after the box" both_mapped

  # Closing: the view window only hides; the browser window ends the program.
  before="$(position "$view")"
  wmctrl -ic "$view"; settle
  check "closing the view window hides it" unmapped "$view"
  check "and the program goes on" alive
  activate "$browser"; settle 0.5; button; settle 1.5
  shot 6-shown-again
  # The toolkit makes the window anew when it is shown after a close.
  view="$(ours | grep -v "^$browser\$" | head -1)"
  check "the actual-size button shows it again" mapped "$view"
  check "still off the taskbar" has_state "$view" _NET_WM_STATE_SKIP_TASKBAR
  # A window shown again after closing is a new window to the window manager.
  note "view window at $before before closing, at $(position "$view") after showing again"
  wmctrl -ic "$browser"
  for _ in $(seq 30); do alive || break; sleep 0.1; done
  check "closing the browser window ends the program" dead
  alive && kill "$pid"
  echo "== $wm: $pass passed, $fail failed"
  rm -rf "$folder"
  exit $((fail > 0))
fi

out=/tmp/kelpora-wm
if [ "${1:-}" = "-o" ]; then out="$2"; shift 2; fi
wms=("$@")
[ ${#wms[@]} -gt 0 ] || wms=(openbox xfwm4 metacity fluxbox none)
mkdir -p "$out"
# Some window managers read their settings over a session bus.
need=(xvfb xauth xdotool wmctrl x11-utils imagemagick dbus)
for wm in "${wms[@]}"; do
  case "$wm" in
    kwin_x11) need+=(kwin-x11) ;;
    none) ;;
    *) need+=("$wm") ;;
  esac
done
bash "$root/tools/deps.sh" "${need[@]}"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j2 --target Kelpora >/dev/null || exit 1
status=0
for wm in "${wms[@]}"; do
  timeout 300 xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
    dbus-run-session -- bash "$0" --inside "$wm" "$out" "$root/build/Kelpora" 2>/dev/null || status=1
done
echo "screenshots in $out"
exit $status
