#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and sets the layer's
# blend mode and opacity in the layers panel as a user would: opens the blend-mode box with a
# click and clicks "Multiply" in its list ("blend mode chosen"), clicks the Opacity field, puts
# 70 in place of its text and presses Return; then, with the pointer left where it clicked, presses
# M (the move tool's key) and 5, and looks for the field as it was after Return ("field shows 70":
# the digit went elsewhere). Apply (Ctrl+S) follows. Places are found from the colour panel's
# current-colour well (black at the first start), above which the layers panel sits at the bottom
# of the panel column. Exit status: the host's, or 2 when a step failed (the reason on standard
# error); a field that took the keys is a road that goes on, with the message "field changed".
#
#   bash blend-keys.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
CHECK="$HERE/shot-check.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
# A failed step: the message, the screen as it was, and the host ended (an open list would keep
# the window from quitting).
fail() {
  echo "$1" >&2
  import -window root "$DIR/failed.png" 2>/dev/null
  kill "$HOST_PID" 2>/dev/null
  wait "$HOST_PID"
  exit 2
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
well() { python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null; }
shot_until start well || fail "No current-colour well found"
# The panels stop moving once the window's layout has settled.
settle start 0 0 1200 1000 || fail "The window does not settle"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50)
# The blend-mode box and the Opacity field's text, on the layers panel's top row.
BX=$((WX - 112)) BY=$((WY + 167))
OX=$((WX + 33)) OY=$((WY + 167))
# The field's text and the blend box's text, as rectangles of the window.
FIELD="$((WX + 21)) $((WY + 159)) 32 17"
BLEND="$((WX - 175)) $((WY + 159)) 100 17"
# Away from every field and from the view (which draws the brush under the pointer): the tool
# bar below its colour well.
PARK_X=15 PARK_Y=900
xdotool mousemove --window "$WINDOW" "$BX" "$BY" click 1
# The list is a pop-up window of its own beside the editor window.
LIST=$(editor_popup COMBO) || fail "The blend-mode list did not open"
window_drawn "$LIST" || fail "The blend-mode list does not settle"
eval "$(xdotool getwindowgeometry --shell "$LIST" 2>/dev/null | sed 's/^/LIST_/')"
echo "list at $LIST_X $LIST_Y size $LIST_WIDTH $LIST_HEIGHT"
# "Multiply": the fourth entry, below Normal, Dissolve and the line before Darken.
xdotool mousemove --sync "$((LIST_X + 40))" "$((LIST_Y + 77))" click 1
window_gone "$LIST" || fail "The blend-mode list stayed"
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
shot_until chosen not same_region chosen start $BLEND || fail "No blend mode was chosen"
echo "blend mode chosen"
# The pointer rests on the field after the click, as a hand does.
xdotool mousemove --window "$WINDOW" "$OX" "$OY" click 1
sleep 0.5
press "$WINDOW" End BackSpace BackSpace BackSpace || fail "The field's text was not cleared"
type_text "$WINDOW" 70 || fail "70 was not typed"
press "$WINDOW" Return || fail "Return was not pressed"
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
settle typed $FIELD || fail "The field does not settle"
# The pointer back over the field, resting as after the click; then the tool's key and a digit.
xdotool mousemove --window "$WINDOW" "$OX" "$OY"
sleep 0.5
xdotool key m
window_drawn
xdotool key 5
window_drawn
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
# The field is found as it was after Return, wherever the new tool's panel moved it.
read -r _ FY < <(settle keys 930 300 260 700 && python3 "$CHECK" find "$DIR/typed.ppm" $FIELD "$DIR/keys.ppm")
if [ -n "${FY:-}" ]; then echo "field shows 70"; else echo "field changed"; fi
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
wait "$HOST_PID"
