#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and picks a swatch as
# a user would: opens the "Swatches" tab of the colour box, clicks the pure red swatch, goes back
# to the "Color" tab and looks for the red current colour in the colour panel and in the tool
# palette's colour well; then presses Apply (Ctrl+S). Places are found in screenshots: the colour
# panel's current-colour well (black at the first start), the tabs above it, the red swatch cell.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash pick-swatch.sh HOST PLUGIN INPUT OUTPUT FOLDER
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5"
FIND="$(dirname "$0")/find-block.py"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
source "$(dirname "$0")/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
well() { python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null; }
shot_until start well || fail "No current-colour well found"
settle start 0 0 1200 1000 || fail "The window does not settle"
python3 "$FIND" "$DIR/start.ppm" 255 0 0 50 50 >/dev/null && fail "The colour panel is red before the pick"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No current-colour well found"
xdotool mousemove --window "$WINDOW" $((WX - 87)) $((WY - 89)) click 1 # the "Swatches" tab
red_swatch() { python3 "$FIND" "$DIR/swatches.ppm" 255 0 0 9 9 >/dev/null; }
shot_until swatches red_swatch || fail "No red swatch found"
read -r SX SY _ _ < <(python3 "$FIND" "$DIR/swatches.ppm" 255 0 0 9 9) || fail "No red swatch found"
xdotool mousemove --window "$WINDOW" $((SX + 4)) $((SY + 4)) click 1
# The tools' colour well turns red with the pick.
well_red() { python3 "$FIND" "$DIR/chosen.ppm" 255 0 0 20 20 200 >/dev/null; }
shot_until chosen well_red || fail "The tools' colour well did not turn red"
xdotool mousemove --window "$WINDOW" $((WX - 156)) $((WY - 89)) click 1 # the "Color" tab
panel_red() { python3 "$FIND" "$DIR/picked.ppm" 255 0 0 50 50 >/dev/null; }
shot_until picked panel_red || fail "The colour panel did not turn red"
read -r PX PY PW PH < <(python3 "$FIND" "$DIR/picked.ppm" 255 0 0 50 50) || fail "The colour panel did not turn red"
echo "panel colour block $PX $PY $PW $PH"
read -r TX TY TW TH < <(python3 "$FIND" "$DIR/picked.ppm" 255 0 0 20 20 200) || fail "The tools' colour well did not turn red"
echo "tool well block $TX $TY $TW $TH"
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
wait "$HOST_PID"
