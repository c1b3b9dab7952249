#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and turns the mouse
# wheel over fields that the user has not clicked, as a user scrolling the window would: three
# notches down over the top bar's Opacity field (the colour brush's entry), three over the layers
# panel's blend-mode box ("column scrolled" when the panel column moved under the pointer), then
# the column is scrolled back to its top with the wheel over its scroll bar. With the pointer
# parked away from every field, the panel column and the top bar (with its history buttons) are
# compared with what they showed before: "column as before" and "top bar as before", or
# "... changed" with the box of the pixels that changed. Apply (Ctrl+S) follows.
# Places are found from the colour panel's current-colour well (black at the first start); the
# top bar's field is where the bar puts it in a window 1200 pixels wide.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash wheel-fields.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
CHECK="$HERE/shot-check.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
well() { python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null; }
shot_until start well || fail "No current-colour well found"
# The panels stop moving once the window's layout has settled.
settle start 0 0 1200 1000 || fail "The window does not settle"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50)
COLUMN="930 305 270 695"
TOP_BAR="0 27 1200 52"
# Away from every field and from the view (which draws the brush under the pointer).
PARK_X=15 PARK_Y=900
# WHERE X Y: the pointer there, then three notches of the wheel down.
notches_down() {
  xdotool mousemove --sync --window "$WINDOW" "$1" "$2"
  for _ in 1 2 3; do
    xdotool click 5
    sleep 0.2
  done
}
# Whether rectangle X Y W H of shot NAME shows what shot "before" showed; prints the outcome
# as "WHAT as before" or "WHAT changed at X Y W H".
compare() {
  local name="$1" what="$2" box
  shift 2
  if same_region "$name" before "$@"; then
    echo "$what as before"
  else
    box=$(python3 "$CHECK" changed "$DIR/before.ppm" "$DIR/$name.ppm" "$@")
    echo "$what changed at $box"
  fi
}
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
settle before $COLUMN || fail "The panel column does not settle"
notches_down 598 53
notches_down $((WX - 112)) $((WY + 167))
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
settle scrolled $COLUMN || fail "The panel column does not settle"
same_region scrolled before $COLUMN || echo "column scrolled"
# Back to the top, over the column's scroll bar.
xdotool mousemove --sync --window "$WINDOW" 1194 650
for _ in $(seq 12); do
  xdotool click 4
  sleep 0.1
done
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
settle after $COLUMN || fail "The panel column does not settle"
compare after column $COLUMN
compare after "top bar" $TOP_BAR
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
wait "$HOST_PID"
