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
source "$(dirname "$0")/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
# The first frames: the image and the current-colour well are shown.
shown_start() {
  python3 "$FIND" "$DIR/start.ppm" "$R" "$G" "$B" 40 20 900 >/dev/null &&
    python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null
}
shot_until start shown_start || fail "The image or the current-colour well is not shown"
# The panels stop moving once the window's layout has settled.
settle start 0 0 1200 1000 || fail "The window does not settle"
shown_start || fail "The image or the current-colour well is not shown"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No current-colour well found"
EX=$((WX - 169)) EY=$((WY + 198))
xdotool mousemove --window "$WINDOW" "$EX" "$EY" click 1
echo "eye clicked at $EX $EY"
shot_until hidden not python3 "$FIND" "$DIR/hidden.ppm" "$R" "$G" "$B" 40 20 900 >/dev/null ||
  fail "The image is still shown"
echo "image hidden"
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
answer_apply_question
wait "$HOST_PID"
