#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and drops a typed value
# with Escape as a user would: clicks the top bar's Size field (the colour brush's entry), puts 77
# in place of its text ("typed" once the field shows it), presses Escape, clicks the tool bar's
# blank foot and parks the pointer there; the field is compared with what it showed before the
# click ("field as before" or "field changed"). Apply (Ctrl+S) follows, which saves the tools'
# settings. The field is where the bar puts it in a window 1200 pixels wide; the first frames
# are awaited by the colour panel's current-colour well (black at the first start).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash escape-field.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
well() { python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null; }
shot_until start well || fail "No current-colour well found"
SX=312 SY=53
FIELD="296 45 44 17"
PARK_X=15 PARK_Y=900
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y"
settle before $FIELD || fail "The field does not settle"
xdotool mousemove --window "$WINDOW" "$SX" "$SY" click 1
xdotool key End BackSpace BackSpace BackSpace
xdotool type 77
shot_until typed not same_region typed before $FIELD || fail "The typing did not reach the field"
echo "typed"
xdotool key Escape
xdotool mousemove --window "$WINDOW" "$PARK_X" "$PARK_Y" click 1
settle after $FIELD || fail "The field does not settle"
if same_region after before $FIELD; then echo "field as before"; else echo "field changed"; fi
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" ctrl+s
wait "$HOST_PID"
