#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and turns the mouse
# wheel over the fields of an editor dialog that the user has not clicked, as a user scrolling
# over it would: the preferences (the top bar's settings button). The pointer visits a grid of
# places over the whole dialog with three notches down at each; with the pointer back where it
# rested, the dialog is compared with what it showed before: "WHAT as before" or "WHAT changed at
# X Y W H". Escape closes the dialog; Apply (Ctrl+S) follows.
# The dialog is found as the new visible window of the display; the first frames are awaited by
# the colour panel's current-colour well (black at the first start).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash wheel-dialogs.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
CHECK="$HERE/shot-check.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { WINDOW="${MAIN:-$WINDOW}"; fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
MAIN="$WINDOW"
well() { python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null; }
shot_until start well || fail "No current-colour well found"

# The first visible window of the display other than the main window, waited for.
new_window() {
  local w
  for _ in $(seq 80); do
    w=$(xdotool search --onlyvisible --name "." 2>/dev/null | grep -vx "$MAIN" | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.25
  done
  return 1
}

# wheel_over WHAT: in the dialog $WINDOW, three notches at each place of a grid over it, then the
# dialog compared with how it was before.
wheel_over() {
  local what="$1" width height x y box
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
  width=$WIDTH height=$HEIGHT
  xdotool mousemove --window "$WINDOW" 1 1
  settle "$what-before" 0 0 "$width" "$height" || fail "The $what does not settle"
  # One xdotool run for the whole grid (a run per place would take minutes).
  local chain=()
  for ((y = 6; y < height - 4; y += 12)); do
    for ((x = 10; x < width - 4; x += 36)); do
      chain+=(mousemove --window "$WINDOW" "$x" "$y" click --repeat 3 --delay 5 5)
    done
  done
  xdotool "${chain[@]}"
  echo "$what: $((${#chain[@]} / 11)) places"
  xdotool mousemove --window "$WINDOW" 1 1
  settle "$what-after" 0 0 "$width" "$height" || fail "The $what does not settle"
  if same_region "$what-after" "$what-before" 0 0 "$width" "$height"; then
    echo "$what as before"
  else
    box=$(python3 "$CHECK" changed "$DIR/$what-before.ppm" "$DIR/$what-after.ppm" 0 0 "$width" "$height")
    echo "$what changed at $box"
  fi
}

# close_dialog: Escape in the dialog $WINDOW, waited until it is gone; the main window again.
close_dialog() {
  local dialog="$WINDOW"
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  xdotool key --window "$dialog" Escape
  for _ in $(seq 80); do
    xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$dialog" || break
    sleep 0.25
  done
  WINDOW="$MAIN"
}

xdotool windowfocus --sync "$MAIN" 2>/dev/null
# The settings button at the right end of the top bar (the window is 1200 pixels wide).
xdotool mousemove --window "$MAIN" 1172 52 click 1
WINDOW=$(new_window) || fail "The preferences did not open"
echo "preferences: $(xdotool getwindowname "$WINDOW")"
wheel_over preferences
close_dialog

xdotool windowfocus --sync "$MAIN" 2>/dev/null
xdotool key --window "$MAIN" ctrl+s
wait "$HOST_PID"
