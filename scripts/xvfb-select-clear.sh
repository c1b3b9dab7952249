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
changes_window press "$WINDOW" alt+c || echo "The crop tool was not chosen" >&2
window_drawn
changes_window press "$WINDOW" v || echo "The selection tool was not chosen" >&2
window_drawn
xdotool mousemove --window "$WINDOW" "$X0" "$Y0"
window_drawn
# The drag's moves are paced as a hand moves.
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((X0 + (X1 - X0) * step / 8)) $((Y0 + (Y1 - Y0) * step / 8))
  sleep 0.05
done
# The selection's background job ends with its outline shown.
changes_whole xdotool mouseup 1 || echo "No selection was shown" >&2
changes_window press "$WINDOW" Delete || echo "Delete changed nothing" >&2
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
press "$WINDOW" ctrl+s
wait "$HOST_PID"
