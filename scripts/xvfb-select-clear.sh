#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and acts as a user
# would with the selection tools: waits for the editor window, chooses the rectangle selection (V),
# drags a rectangle over the middle of the image, clears the selected pixels (Delete), saves a
# screenshot and presses Ctrl+S (Apply). Waits for the host to finish. Exit status: the host's.
#
#   bash scripts/xvfb-select-clear.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5"
source "$(dirname "$0")/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
focus_editor
# The image fills the middle of the view; the drag stays well inside it.
X0=$((WIDTH * 35 / 100)) Y0=$((HEIGHT * 40 / 100))
X1=$((WIDTH * 50 / 100)) Y1=$((HEIGHT * 55 / 100))
# Another tool first (Alt+C, the crop tool), so that V chooses the selection menu's shown tool,
# the rectangle, instead of stepping on to the next shape.
xdotool key --window "$WINDOW" alt+c
sleep 0.3
xdotool key --window "$WINDOW" v
sleep 0.5
xdotool mousemove --window "$WINDOW" "$X0" "$Y0"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((X0 + (X1 - X0) * step / 8)) $((Y0 + (Y1 - Y0) * step / 8))
  sleep 0.05
done
xdotool mouseup 1
sleep 1 # the selection's background job
xdotool key --window "$WINDOW" Delete
sleep 0.5
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
xdotool key --window "$WINDOW" ctrl+s
wait "$HOST_PID"
