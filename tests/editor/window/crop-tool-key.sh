#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and presses a brush's
# hot key while a crop frame waits, as a user would: picks the crop tool (Alt+C), drags a crop
# rectangle from image point (25, 20) to (115, 100), presses B (the colour brush). The window
# asks whether to crop first; the driver keeps the crop (the question's Cancel, Escape), reads
# the tool panel, then crops with Return and presses Apply (Ctrl+S), taking Apply's question with
# OK. Prints "crop editor open", "question asked: TITLE" or "no question", and "crop panel kept"
# or "the crop panel was replaced".
#
# With ANSWER "no" the question is answered No instead (the crop editor ends without cropping and
# the brush becomes current); the driver then gives the window nothing and waits for it to hold
# the keyboard again by itself, as a window manager would give it back ("keyboard back" or
# "keyboard lost"), presses M (the move tool) and prints "move tool chosen" or "M did nothing".
#
# The image is found by its even colour R G B. Positions are those of the window at 1200 x 1000.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash crop-tool-key.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B [keep|no]
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8" ANSWER="${9:-keep}"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
PANEL="930 300 260 200"
xdotool mousemove --window "$WINDOW" 5 5
wait_image_block
give_keyboard "$WINDOW" || fail "The editor window does not take the keyboard"
press "$WINDOW" alt+c
shot_until tool not same_region tool start $PANEL || fail "The crop tool was not chosen"
settle tool $PANEL || fail "The crop tool's panel does not settle"
# The drag's moves are paced as a hand moves.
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
press "$WINDOW" b || fail "B was not pressed"
if [ "$ANSWER" = no ]; then
  # No: the question's button with the mnemonic N.
  answer "Crop Tool" alt+n || fail "The question did not come or did not take No"
  if wait_keyboard "$WINDOW" 10; then echo "keyboard back"; else echo "keyboard lost"; fi
  settle brush $PANEL || fail "The brush's panel does not settle"
  # M goes to whatever holds the keyboard, as a key a user presses does.
  xdotool key m
  if shot_until moved not same_region moved brush $PANEL; then echo "move tool chosen"; else echo "M did nothing"; fi
  settle moved $PANEL
  apply_until_done || fail "Apply did not end the host"
  wait "$HOST_PID"
  exit
fi
if answer "Crop Tool" Escape; then :; else echo "no question"; fi
settle after $PANEL
if same_region after editor $PANEL; then echo "crop panel kept"; else echo "the crop panel was replaced"; fi
press "$WINDOW" Return || fail "Return was not pressed"
shot_until cropped not same_region cropped editor $PANEL || echo "Return did not end the crop editor"
# The crop job and its commit: Apply waits for the running work itself.
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
answer_apply_question
wait "$HOST_PID"
