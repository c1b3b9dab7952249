#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and writes a formatted
# text as a user would: chooses the text tool (T), clicks on the image (the text editor opens),
# types "Quorvane 123", selects it all (Ctrl+A: the view shows the highlight, the navigator not),
# types a size into the panel's size field (a
# click, Ctrl+A, the digits, Tab), clicks the panel's colour well, types the colour into
# the colour dialog's "Web Colors #" field and presses its OK, presses the panel's OK and then
# Apply (Ctrl+S), confirming the merge of the layers. Each step waits for what the window shows
# (the panel, the text, the dialog) instead of a fixed time.
#
# With SIZE "cancel" the typed text is dropped instead: Escape (the typing is undone, the image
# shows no text) and Escape again (the editor is cancelled), then Apply.
#
# The image is found by its even colour R G B (WIDTH pixels wide at 100 %); the click is given as
# image coordinates. Positions in the panel are those of the window at 1200 x 1000.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash text-format.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B WIDTH X,Y SIZE RRGGBB
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8" W="$9" AT="${10}" SIZE="${11}" HEX="${12}"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
# A failed step: the message, the editor asked to quit (Ctrl+Q), and the host ended when it has
# not within ten seconds (an open editor or dialog can keep the window from quitting).
fail() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && shown "$WINDOW" && press "$WINDOW" ctrl+q
  for _ in $(seq 40); do
    kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.25
  done
  kill "$HOST_PID" 2>/dev/null
  wait "$HOST_PID"
  exit 2
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
PANEL="930 300 260 200"
# The navigator's picture of the image (at the top of the right column).
NAV="940 104 236 164"
wait_image_block 40 20
LAST="$IX $IY $IW $IH"
read -r IX IY IW IH <<<"$LAST"
echo "image at $IX $IY"
[ "$IW" = "$W" ] || fail "The image is not shown at 100 % (block $IW wide)"
IMAGE="$IX $IY $IW $IH"
press "$WINDOW" t || fail "t was not pressed"
shot_until tool not same_region tool start $PANEL || fail "The text tool was not chosen"
settle tool $PANEL || fail "The text tool's panel does not settle"
xdotool mousemove --window "$WINDOW" $((IX + ${AT%,*})) $((IY + ${AT#*,}))
xdotool click 1
# The editor's panel adds its OK and Cancel below the tool's rows.
shot_until editor not same_region editor tool $PANEL || fail "The text editor did not open"
settle editor $PANEL || fail "The text editor's panel does not settle"
echo "editor open"
xdotool type --delay 40 "Quorvane 123"
shot_until typed not same_region typed start $IMAGE || fail "The typed text is not shown"
settle typed $IMAGE || fail "The typed text does not settle"
settle typed $NAV || fail "The navigator does not settle"
echo "text typed"
if [ "$SIZE" = cancel ]; then
  press "$WINDOW" Escape || fail "Escape was not pressed"
  shot_until undone same_region undone start $IMAGE || fail "Escape did not undo the typing"
  same_region undone editor 1040 468 150 26 || fail "The first Escape ended the editor"
  echo "typing undone"
  press "$WINDOW" Escape || fail "Escape was not pressed"
  shot_until closed not same_region closed editor 1040 468 150 26 || fail "Escape did not cancel the text editor"
  echo "editor cancelled"
    press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
  wait "$HOST_PID"
  exit $?
fi
press "$WINDOW" ctrl+a || fail "ctrl+a was not pressed"
shot_until selected not same_region selected typed $IMAGE || fail "Ctrl+A did not select the text"
settle selected $IMAGE
# The view shows the highlight over the text (more than the caret, which a selection hides).
read -r HX HY HW HH < <(python3 "$HERE/shot-check.py" changed "$DIR/typed.ppm" "$DIR/selected.ppm" $IMAGE) &&
  echo "view highlight $HX $HY $HW $HH"
# The highlight is the view's alone: the navigator shows the image as it was before the
# selection (it takes its picture a while after a change).
sleep 2
settle navigator $NAV || fail "The navigator does not settle"
if same_region navigator typed $NAV; then
  echo "navigator without the highlight"
else
  echo "the navigator shows the highlight"
fi
# The size field at the right of the panel's first row.
xdotool mousemove --window "$WINDOW" 1150 342 click 1
press "$WINDOW" ctrl+a || fail "ctrl+a was not pressed"
type_text "$WINDOW" "$SIZE" || fail "The size was not typed"
press "$WINDOW" Tab || fail "Tab was not pressed"
shot_until sized not same_region sized selected $IMAGE || fail "The size did not reach the text"
settle sized $IMAGE
echo "size set"
# The colour well at the left of the panel's third row: one click arms it to pick, a double
# click opens the colour dialog.
xdotool mousemove --window "$WINDOW" 953 409
xdotool click --repeat 2 --delay 80 1
DIALOG=$(editor_window "Select Color" 60) || fail "The colour dialog did not open"
window_drawn "$DIALOG" || fail "The colour dialog does not settle"
eval "$(xdotool getwindowgeometry --shell "$DIALOG" | sed 's/^/D/')"
# "Web Colors #": the field right of its label; OK left of Cancel at the bottom right.
xdotool mousemove $((DX + 460)) $((DY + 115)) click 1
press "$DIALOG" ctrl+a || fail "Ctrl+A was not pressed in the colour dialog"
type_text "$DIALOG" "$HEX" || fail "The colour was not typed"
press "$DIALOG" Tab || fail "Tab was not pressed in the colour dialog"
xdotool mousemove $((DX + 460)) $((DY + 229)) click 1
window_gone "$DIALOG" 60 || fail "OK did not close the colour dialog"
# The selection hides the text's colour in the view; the panel's well shows it.
shot_until coloured not same_region coloured sized 935 398 40 22 || fail "The colour did not reach the panel"
echo "colour set"
# The panel's OK: the editor ends and the tool's panel comes back.
xdotool mousemove --window "$WINDOW" 1078 480 click 1
shot_until closed not same_region closed editor 1040 468 150 26 || fail "OK did not end the text editor"
echo "editor closed"
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
# With more than one layer Apply asks before merging them: the user confirms.
answer_apply_question >/dev/null
wait "$HOST_PID"
