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
xdotool key --window "$WINDOW" alt+c
sleep 0.5
xdotool mousemove $((X + ${FROM%,*})) $((Y + ${FROM#*,}))
sleep 0.1
if [ "$FROM" = "$TO" ]; then
  xdotool keydown ctrl click 1 keyup ctrl
else
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8; do
    FX=${FROM%,*} FY=${FROM#*,} TX=${TO%,*} TY=${TO#*,}
    xdotool mousemove $((X + FX + (TX - FX) * i / 8)) $((Y + FY + (TY - FY) * i / 8))
    sleep 0.05
  done
  xdotool mouseup 1
fi
sleep 1 # the editor opens over the image
if [ -n "${CROP_SHOT:-}" ]; then import -window "$WINDOW" "$CROP_SHOT" || true; fi
for k in $KEYS; do
  xdotool key --window "$WINDOW" "$k"
  sleep 0.2
done
sleep 3 # the crop job and its commit
# The title names the document's size.
echo "title: $(xdotool getwindowname "$WINDOW")"
xdotool key --window "$WINDOW" ctrl+s
# A crop that leaves part of the host's image uncovered is said before Apply writes.
answer_apply_question
wait "$HOST_PID"
