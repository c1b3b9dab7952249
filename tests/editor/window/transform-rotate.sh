#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and turns the only
# layer as a user would: chooses the move tool (M), presses just outside the frame's bottom-right
# corner (where the frame turns the layer), holds the button until the transform editor's panel
# replaces the move tool's, drags round the layer's centre and lets go once the view shows the
# layer turned. With END "ok" the turn is confirmed with Return; with "cancel" Escape undoes the
# drag (the layer is shown straight again) and a second Escape cancels the editor. Either way the
# driver waits for the move tool's panel to come back and presses Apply (Ctrl+S).
#
# The image is found by its colour R G B (a solid band along its top, WIDTH x HEIGHT at 100 %);
# the press and the release are given as offsets from the image's centre in view pixels.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash transform-rotate.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B WIDTH HEIGHT PX,PY RX,RY END
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8" W="$9" H="${10}"
PRESS="${11}" RELEASE="${12}" END="${13}"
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
# The panel column's upper part: the current tool's or editor's panel.
PANEL="930 300 260 170"
block() { python3 "$HERE/find-block.py" "$DIR/$1.ppm" "$R" "$G" "$B" 40 20 900; }
# The image is placed once two shots in a row find it at the same place, full width.
LAST=""
steady() {
  local now
  now="$(block start)" || return 1
  [ "$now" = "$LAST" ] && return 0
  LAST="$now"
  return 1
}
shot_until start steady || fail "The image is not shown"
read -r IX IY IW _ <<<"$LAST"
echo "image at $IX $IY"
[ "$IW" = "$W" ] || fail "The image is not shown at 100 % (band $IW wide)"
CX=$((IX + W / 2)) CY=$((IY + H / 2))
press "$WINDOW" m || fail "m was not pressed"
xdotool mousemove --window "$WINDOW" $((CX + ${PRESS%,*})) $((CY + ${PRESS#*,}))
# The move tool's panel takes the place of the first tool's.
shot_until tool not same_region tool start $PANEL || fail "The move tool was not chosen"
settle tool $PANEL || fail "The move tool's panel does not settle"
# A point near the top-left corner, clear of the corner handle: the turn uncovers it.
KX=$((IX + 8)) KY=$((IY + 8))
xdotool mousedown 1
# The editor opens while the button is held; the press it starts from is where the mouse is.
shot_until editor not same_region editor tool $PANEL || fail "The transform editor did not open"
echo "editor open"
PX=${PRESS%,*} PY=${PRESS#*,} QX=${RELEASE%,*} QY=${RELEASE#*,}
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((CX + PX + (QX - PX) * step / 8)) $((CY + PY + (QY - PY) * step / 8))
done
shot_until turned not colour_at turned "$KX" "$KY" "$R" "$G" "$B" || fail "The layer did not turn"
xdotool mouseup 1
echo "layer turned"
if [ "$END" = ok ]; then
  press "$WINDOW" Return || fail "Return was not pressed"
  shot_until closed same_region closed tool $PANEL || fail "The editor did not close"
  shot kept
  colour_at kept "$KX" "$KY" "$R" "$G" "$B" && fail "The turn was not kept"
  echo "turn kept"
else
  press "$WINDOW" Escape || fail "Escape was not pressed"
  shot_until straight colour_at straight "$KX" "$KY" "$R" "$G" "$B" || fail "Escape did not undo the turn"
  echo "turn undone"
  press "$WINDOW" Escape || fail "Escape was not pressed"
  shot_until closed same_region closed tool $PANEL || fail "The editor was not cancelled"
  echo "editor cancelled"
fi
press "$WINDOW" ctrl+s || fail "ctrl+s was not pressed"
wait "$HOST_PID"
