#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and crops in the
# editor window as a user would: waits for the window, picks the crop tool with its hot key
# (Alt+C), drags the crop rectangle from one window point to another (the same point twice: a
# Ctrl+click there, which proposes the whole image), presses the given keys one
# by one in the crop editor (arrows nudge the frame; Return crops, Escape cancels), then presses
# Ctrl+S (Apply), takes the question Apply may ask with OK and waits for the host. Prints the
# window's title after the crop.
# Exit status: the host's.
#
#   bash scripts/xvfb-crop.sh HOST PLUGIN INPUT OUTPUT "X,Y" "X,Y" "KEYS"
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" FROM="$5" TO="$6" KEYS="$7"
source "$(dirname "$0")/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
require_window
focus_editor
changes_window press "$WINDOW" alt+c || echo "The crop tool was not chosen" >&2
window_drawn
xdotool mousemove $((X + ${FROM%,*})) $((Y + ${FROM#*,}))
window_drawn
# The drag's moves are paced as a hand moves.
if [ "$FROM" = "$TO" ]; then
  changes_window xdotool keydown ctrl click 1 keyup ctrl || echo "The crop editor did not open" >&2
else
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    FX=${FROM%,*} FY=${FROM#*,} TX=${TO%,*} TY=${TO#*,}
    xdotool mousemove $((X + FX + (TX - FX) * i / 8)) $((Y + FY + (TY - FY) * i / 8))
    sleep 0.05
  done
  changes_window xdotool mouseup 1 || echo "The crop editor did not open" >&2
fi
window_drawn # the editor opens over the image
if [ -n "${CROP_SHOT:-}" ]; then import -window "$WINDOW" "$CROP_SHOT" || true; fi
# The keys one by one; the last (Return crops, Escape cancels) ends the editor, whose panel then
# gives way to the tool's, and the navigator shows the cropped image once the crop job is done.
set -- $KEYS
while [ $# -gt 1 ]; do
  press "$WINDOW" "$1" || break
  window_drawn
  shift
done
if [ $# -eq 1 ]; then
  changes_window press "$WINDOW" "$1" || echo "The crop editor did not end" >&2
fi
window_drawn
# The title names the document's size.
echo "title: $(xdotool getwindowname "$WINDOW")"
press "$WINDOW" ctrl+s
# A crop that leaves part of the host's image uncovered is said before Apply writes.
answer_apply_question
wait "$HOST_PID"
