#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and paints in the
# editor window as a user would: waits for the window, presses the given keys one by one (a tool's
# hot keys), drags the mouse through the given points (window coordinates), saves a screenshot of
# the window when asked, then presses Ctrl+S (Apply), confirms the merge of the layers when asked
# and waits for the host to finish.
# Exit status: the host's.
#
#   bash scripts/xvfb-paint.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT "KEYS" "X,Y X,Y ..."
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5" KEYS="$6" POINTS="$7"
source "$(dirname "$0")/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
window_drawn # the first frames
give_keyboard "$WINDOW" || echo "The editor window does not take the keyboard" >&2
for k in $KEYS; do
  press "$WINDOW" "$k"
  window_drawn
done
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The stroke's moves are paced as a hand moves.
FIRST=1
for p in $POINTS; do
  PX=$((X + ${p%,*})) PY=$((Y + ${p#*,}))
  xdotool mousemove "$PX" "$PY"
  if [ "$FIRST" = 1 ]; then
    sleep 0.1
    xdotool mousedown 1
    FIRST=0
  fi
  sleep 0.05
done
xdotool mouseup 1
window_drawn # the stroke's last pass
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
press "$WINDOW" ctrl+s
# With more than one layer Apply asks before merging them: the user confirms.
answer_apply_question >/dev/null
wait "$HOST_PID"
