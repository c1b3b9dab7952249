#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and gives a text the
# colour of the image with the text panel's colour well, as a user would: chooses the text tool
# (T), clicks on the image's light part, types "Quorvane 123" and selects it (Ctrl+A), clicks the panel's colour well once
# (it arms to pick), moves the pointer over the image's red part and reads the pointer's cursor
# there and over the view beside the image (cursor-probe), clicks on the red part (the well takes
# its colour), arms the well again and presses a tool's hot key (Alt+H, the hand tool), then
# disarms it with a second click, presses the panel's OK and Apply (Ctrl+S), confirming the
# merge of the layers. Prints "cursor over the image: ...", "cursor beside the image: ...",
# "colour picked", and "panel kept after the hot key" or "the hot key changed the panel".
#
# The image's light part is found by its colour R G B (WIDTH pixels wide at 100 %), the red part
# lies right of it; the click is given as image coordinates. Positions in the panel are those of
# the window at 1200 x 1000.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash text-pick.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B WIDTH X,Y PROBE
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8" W="$9" AT="${10}" PROBE="${11}"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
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
# The pointer's cursor once it has stopped changing (the window takes a moment to follow).
cursor_now() {
  local last="" now tries
  for tries in $(seq 12); do
    now="$("$PROBE")"
    [ "$now" = "$last" ] && break
    last="$now"
    sleep 0.25
  done
  echo "$now"
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
PANEL="930 300 260 200"
WELL="935 398 40 22"
OKROW="1040 468 150 26"
LAST=""
steady() {
  local now
  now="$(python3 "$HERE/find-block.py" "$DIR/start.ppm" "$R" "$G" "$B" 40 20 900)" || return 1
  [ "$now" = "$LAST" ] && return 0
  LAST="$now"
  return 1
}
shot_until start steady || fail "The image is not shown"
read -r IX IY IW IH <<<"$LAST"
echo "image at $IX $IY"
[ "$IW" = "$W" ] || fail "The image is not shown at 100 % (block $IW wide)"
IMAGE="$IX $IY $IW $IH"
press "$WINDOW" t || fail "t was not pressed"
shot_until tool not same_region tool start $PANEL || fail "The text tool was not chosen"
settle tool $PANEL || fail "The text tool's panel does not settle"
xdotool mousemove --window "$WINDOW" $((IX + ${AT%,*})) $((IY + ${AT#*,}))
xdotool click 1
shot_until editor not same_region editor tool $PANEL || fail "The text editor did not open"
settle editor $PANEL || fail "The text editor's panel does not settle"
echo "editor open"
xdotool type --delay 40 "Quorvane 123"
shot_until typed not same_region typed start $IMAGE || fail "The typed text is not shown"
settle typed $IMAGE || fail "The typed text does not settle"
echo "text typed"
# All of it selected: a colour the well takes goes to the selected text.
press "$WINDOW" ctrl+a || fail "ctrl+a was not pressed"
shot_until selected not same_region selected typed $IMAGE || fail "Ctrl+A did not select the text"
settle selected $IMAGE
# One click on the well arms it (its red frame).
xdotool mousemove --window "$WINDOW" 953 409 click 1
shot_until armed not same_region armed selected $WELL || fail "The well did not arm"
echo "well armed"
# Over the red part, right of the light one; then over the view left of the image.
RX=$((IX + IW + 20)) RY=$((IY + 60))
xdotool mousemove --window "$WINDOW" $((RX - 3)) $RY
xdotool mousemove --window "$WINDOW" $RX $RY
echo "cursor over the image: $(cursor_now)"
xdotool mousemove --window "$WINDOW" $((IX - 30)) $RY
xdotool mousemove --window "$WINDOW" $((IX - 33)) $RY
echo "cursor beside the image: $(cursor_now)"
xdotool mousemove --window "$WINDOW" $RX $RY click 1
shot_until picked not same_region picked armed $WELL || fail "The pick did not reach the well"
settle picked $WELL
echo "colour picked"
# Armed again, a tool's hot key: the window's commands wait while the well picks.
xdotool mousemove --window "$WINDOW" 953 409 click 1
shot_until rearmed not same_region rearmed picked $WELL || fail "The well did not arm again"
press "$WINDOW" alt+h || fail "alt+h was not pressed"
# A key the window holds back leaves nothing to wait for: the panel is read after a second.
sleep 1
settle afterkey $PANEL
if same_region afterkey editor $OKROW; then
  echo "panel kept after the hot key"
  # A second click disarms the well; the panel's OK ends the editor.
  xdotool mousemove --window "$WINDOW" 953 409 click 1
  shot_until disarmed not same_region disarmed rearmed $WELL || fail "The well did not disarm"
  xdotool mousemove --window "$WINDOW" 1078 480 click 1
  shot_until closed not same_region closed editor $OKROW || fail "OK did not end the text editor"
  echo "editor closed"
else
  echo "the hot key changed the panel"
fi
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
# With more than one layer Apply asks before merging them: the user confirms.
answer_apply_question >/dev/null
wait "$HOST_PID"
