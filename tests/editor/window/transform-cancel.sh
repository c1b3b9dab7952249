#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and transforms the
# only layer as a user would: chooses the move tool (M), drags the bottom-right handle of the
# layer's frame inwards (the transform editor opens and the drag goes on in it), checks that
# the image in the view shrank, presses Escape twice (the drag's inner step is undone, then the
# editor is cancelled), checks that the image is back, and presses Apply (Ctrl+S). The image is
# found by its colour (R G B given). Exit status: the host's, or 2 when a step failed.
#
# With END "ok" the transform is confirmed with Return instead (the image stays shrunk). With END
# "wheel" the wheel is turned first, three notches down with the pointer over the transform
# panel's X field (not clicked; "column scrolled" when the column moved under the pointer), and
# the panel column is scrolled back to its top with the wheel over its scroll bar; the view and
# the column are then compared with what they showed before ("view as before", "column as
# before", or "... changed"), and the transform is confirmed.
#
#   bash transform-cancel.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B [cancel|ok|wheel]
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8" END="${9:-cancel}"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
# Whether the pixel X Y of the shot NAME has the image's colour.
image_at() { colour_at "$1" "$2" "$3" "$R" "$G" "$B"; }
shot_until start python3 "$FIND" "$DIR/start.ppm" "$R" "$G" "$B" 40 20 900 >/dev/null || fail "The image is not shown"
# The panels stop moving once the window's layout has settled.
settle start 0 0 1200 1000 || fail "The window does not settle"
read -r IX IY IW IH < <(python3 "$FIND" "$DIR/start.ppm" "$R" "$G" "$B" 40 20 900)
echo "image at $IX $IY size $IW $IH"
PANEL="930 300 260 200"
press "$WINDOW" m || fail "M was not pressed"
shot_until tool not same_region tool start $PANEL || fail "The move tool was not chosen"
settle tool $PANEL || fail "The move tool's panel does not settle"
# The bottom-right handle sits on the image's bottom-right corner; the pointer rests on it as a
# hand does before it presses.
CX=$((IX + IW)) CY=$((IY + IH))
xdotool mousemove --window "$WINDOW" "$CX" "$CY"
sleep 0.3
xdotool mousemove --window "$WINDOW" $((CX - 1)) $((CY - 1))
sleep 0.3
xdotool mousedown 1
# The transform editor opens while the button is held: its panel replaces the tool's.
shot_until editor not same_region editor tool $PANEL || fail "The transform editor did not open"
# The drag's moves are paced as a hand moves.
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((CX - 1 - 6 * step)) $((CY - 1 - 4 * step))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
# A point near the image's bottom-right corner, left uncovered by the shrunk layer.
PX=$((IX + IW - 8)) PY=$((IY + IH - 8))
shot_until shrunk not image_at shrunk "$PX" "$PY" || fail "The image did not shrink"
echo "image shrunk"
if [ "$END" = wheel ]; then
  VIEW="40 90 870 890" COLUMN="930 305 270 695"
  # Away from every field and from the view.
  xdotool mousemove --window "$WINDOW" 15 900
  settle open 0 0 1200 1000 || fail "The window does not settle"
  xdotool mousemove --sync --window "$WINDOW" 1000 360
  for _ in 1 2 3; do
    xdotool click 5
    sleep 0.2
  done
  xdotool mousemove --window "$WINDOW" 15 900
  settle scrolled $COLUMN || fail "The panel column does not settle"
  same_region scrolled open $COLUMN || echo "column scrolled"
  xdotool mousemove --sync --window "$WINDOW" 1194 650
  for _ in $(seq 12); do
    xdotool click 4
    sleep 0.1
  done
  xdotool mousemove --window "$WINDOW" 15 900
  settle swept 0 0 1200 1000 || fail "The window does not settle"
  same_region swept open $VIEW && echo "view as before" || echo "view changed"
  same_region swept open $COLUMN && echo "column as before" || echo "column changed"
  END=ok
fi
if [ "$END" = ok ]; then
  press "$WINDOW" Return || fail "Return was not pressed"
  shot_until kept not image_at kept "$PX" "$PY" || fail "The transform was not kept"
  echo "transform kept"
  press "$WINDOW" ctrl+s || fail "Apply was not pressed"
  wait "$HOST_PID"
  exit $?
fi
press "$WINDOW" Escape || fail "Escape was not pressed"
window_drawn
press "$WINDOW" Escape || fail "Escape was not pressed"
shot_until back image_at back "$PX" "$PY" || fail "The image did not come back"
echo "image back"
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
wait "$HOST_PID"
