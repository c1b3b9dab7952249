#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and presses a brush's
# hot key while a crop frame waits, as a user would: picks the crop tool (Alt+C), drags a crop
# rectangle from image point (25, 20) to (115, 100), presses B (the colour brush). The window
# asks whether to crop first; the driver keeps the crop (the question's Cancel, Escape), reads
# the tool panel, then crops with Return and presses Apply (Ctrl+S), taking Apply's question with
# OK. Prints "crop editor open", "question asked" or "no question", and "crop panel kept" or
# "the crop panel was replaced".
#
# The image is found by its even colour R G B. Positions are those of the window at 1200 x 1000.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash crop-tool-key.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
PANEL="930 300 260 200"
xdotool mousemove --window "$WINDOW" 5 5
sleep 1 # the first frames
wait_image_block
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" alt+c
shot_until tool not same_region tool start $PANEL || fail "The crop tool was not chosen"
settle tool $PANEL || fail "The crop tool's panel does not settle"
xdotool mousemove --window "$WINDOW" $((IX + 25)) $((IY + 20))
xdotool mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((IX + 25 + 90 * i / 8)) $((IY + 20 + 80 * i / 8))
  sleep 0.05
done
xdotool mouseup 1
shot_until editor not same_region editor tool $PANEL || fail "The crop editor did not open"
settle editor $PANEL || fail "The crop editor's panel does not settle"
echo "crop editor open"
xdotool key --window "$WINDOW" b
QUESTION=""
for _ in $(seq 40); do
  QUESTION=$(xdotool search --onlyvisible --name "." 2>/dev/null | grep -v "^$WINDOW\$" | head -1)
  [ -n "$QUESTION" ] && break
  sleep 0.25
done
if [ -n "$QUESTION" ]; then
  echo "question asked: $(xdotool getwindowname "$QUESTION")"
  sleep 0.3
  xdotool windowfocus --sync "$QUESTION" 2>/dev/null
  xdotool key --window "$QUESTION" Escape
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name "." 2>/dev/null | grep -qx "$QUESTION" || break
    sleep 0.25
  done
else
  echo "no question"
fi
settle after $PANEL
if same_region after editor $PANEL; then echo "crop panel kept"; else echo "the crop panel was replaced"; fi
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" Return
shot_until cropped not same_region cropped editor $PANEL || echo "Return did not end the crop editor"
sleep 2 # the crop job and its commit
xdotool key --window "$WINDOW" ctrl+s
answer_apply_question
wait "$HOST_PID"
