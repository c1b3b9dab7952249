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
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
fail() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && xdotool key --window "$WINDOW" ctrl+q
  wait "$HOST_PID"
  exit 2
}
[ -z "$WINDOW" ] && fail "The editor window did not appear"
xdotool windowsize --sync "$WINDOW" 1200 1000
sleep 1 # the first frames
shot() { import -window "$WINDOW" "$DIR/$1.png" && convert "$DIR/$1.png" "$DIR/$1.ppm"; }
click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; sleep 0.7; }
shot start || fail "No screenshot taken"
python3 "$FIND" "$DIR/start.ppm" 255 0 0 50 50 >/dev/null && fail "The colour panel is red before the pick"
read -r WX WY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No current-colour well found"
click $((WX - 87)) $((WY - 89)) # the "Swatches" tab
shot swatches || fail "No screenshot taken"
read -r SX SY _ _ < <(python3 "$FIND" "$DIR/swatches.ppm" 255 0 0 9 9) || fail "No red swatch found"
click $((SX + 4)) $((SY + 4))
click $((WX - 156)) $((WY - 89)) # the "Color" tab
shot picked || fail "No screenshot taken"
read -r PX PY PW PH < <(python3 "$FIND" "$DIR/picked.ppm" 255 0 0 50 50) || fail "The colour panel did not turn red"
echo "panel colour block $PX $PY $PW $PH"
# The tool palette's colour well (left of the image) follows the colour panel.
read -r TX TY TW TH < <(python3 "$FIND" "$DIR/picked.ppm" 255 0 0 20 20 200) || fail "The tools' colour well did not turn red"
echo "tool well block $TX $TY $TW $TH"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" ctrl+s
wait "$HOST_PID"
