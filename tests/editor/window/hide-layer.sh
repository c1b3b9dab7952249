#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and hides the only
# layer in the layers panel as a user would: clicks the eye of the layer's row, checks that the
# image in the view is gone, then presses Apply (Ctrl+S) and takes the question Apply may ask
# with OK ("apply question asked"). The row is found from the colour panel's
# current-colour well (black at the first start), above which the layers panel sits at the bottom
# of the panel column; the image is found by its colour (R G B given).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash hide-layer.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
FIND="$(dirname "$0")/find-block.py"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
fail() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && xdotool key --window "$WINDOW" ctrl+q
  wait "$HOST_PID"
  exit 2
}
[ -z "$WINDOW" ] && fail "The editor window did not appear"
xdotool windowsize --sync "$WINDOW" 1200 1000
shot() { import -window "$WINDOW" "$DIR/$1.png" && convert "$DIR/$1.png" "$DIR/$1.ppm"; }
# Takes the screenshot NAME again until the command after it holds (a loaded machine may take a
# while to paint), at most 60 seconds.
shot_until() {
  local name="$1" tries
  shift
  for tries in $(seq 120); do
    shot "$name" && "$@" && return 0
    sleep 0.5
  done
  return 1
}
not() { ! "$@"; }
sleep 1 # the first frames
shot start || fail "No screenshot taken"
# The image in the view (left of the panel column).
python3 "$FIND" "$DIR/start.ppm" "$R" "$G" "$B" 40 20 900 >/dev/null || fail "The image is not shown"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No current-colour well found"
# The eye of the first row of the layers panel.
EX=$((WX - 169)) EY=$((WY + 198))
xdotool mousemove --window "$WINDOW" "$EX" "$EY" click 1
echo "eye clicked at $EX $EY"
shot_until hidden not python3 "$FIND" "$DIR/hidden.ppm" "$R" "$G" "$B" 40 20 900 >/dev/null ||
  fail "The image is still shown"
echo "image hidden"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" ctrl+s
# On a host without transparency Apply first says that the hidden image comes out black.
answer_apply_question
wait "$HOST_PID"
