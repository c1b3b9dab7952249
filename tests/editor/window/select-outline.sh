#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and acts as a user
# would: drags a rectangle selection over the image (the rectangle tool: Alt+C first, so that V
# chooses the menu's shown tool), presses Delete and answers the message that says why nothing
# was cleared, then drags the layer with the move tool (M) from
# outside the selection, answers the messages the editor shows with Return, and presses Apply
# (Ctrl+S). Screenshots of the window are taken at the start and after each step (start, selected,
# deleted, moved: PNG files in FOLDER); the image is found by its colour (R G B given) and its
# place in the window printed as "image block X Y W H".
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash select-outline.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
# Whether the block of the image differs between two screenshots (PPM) in white and black
# pixels only: the selection's ants, and nothing of the tool's pointer (which goes when the pointer
# leaves the view).
ants_only() {
  python3 - "$DIR/$1.ppm" "$DIR/$2.ppm" "$IX" "$IY" "$IW" "$IH" <<'EOF'
import sys
def rows(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    return int(fields[1]), data[pos + 1:]
(wa, a), (wb, b) = rows(sys.argv[1]), rows(sys.argv[2])
x, y, w, h = map(int, sys.argv[3:7])
ants = 0
for j in range(y, y + h):
    for i in range(x, x + w):
        pa, pb = a[(j * wa + i) * 3:(j * wa + i) * 3 + 3], b[(j * wb + i) * 3:(j * wb + i) * 3 + 3]
        if pa == pb:
            continue
        if pb not in (b'\xff\xff\xff', b'\x00\x00\x00'):
            sys.exit(1)
        ants += 1
sys.exit(0 if ants else 1)
EOF
}
# A drag paced as a hand moves; then the pointer leaves the view, and the tool's cursor with it,
# before the next screenshot.
drag() {
  xdotool mousemove --sync --window "$WINDOW" "$1" "$2"
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$WINDOW" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  xdotool mousemove --sync --window "$WINDOW" 5 5
}
PANEL="930 300 260 200"
wait_image_block
changes_window press "$WINDOW" alt+c || fail "The crop tool was not chosen"
settle crop $PANEL || fail "The crop tool's panel does not settle"
changes_window press "$WINDOW" v || fail "The selection tool was not chosen"
settle rectangle $PANEL || fail "The selection tool's panel does not settle"
drag $((IX + IW * 3 / 10)) $((IY + IH * 3 / 10)) $((IX + IW * 6 / 10)) $((IY + IH * 6 / 10))
shot_until selected ants_only start selected || fail "No selection outline in the view"
echo "outline shown"
press "$WINDOW" Delete || fail "Delete was not pressed"
# Nothing is cleared on the layer whose transparent pixels are locked, and the editor says why.
answer_message Clear || fail "Delete on the locked layer said nothing"
# The keyboard comes back to the window by itself once the message has gone.
wait_keyboard "$WINDOW" 10 || fail "The editor window did not get the keyboard back after the message"
# The window draws again where the message was: the middle of the selection shows the image
# (its colour, as Delete on the locked layer left it) once it has.
CX=$((IX + IW * 45 / 100)) CY=$((IY + IH * 45 / 100))
shot_until deleted colour_at deleted "$CX" "$CY" "$R" "$G" "$B" || echo "The middle of the selection does not show the image" >&2
changes_window press "$WINDOW" m || fail "The move tool was not chosen"
settle moving $PANEL || fail "The move tool's panel does not settle"
drag $((IX + IW * 8 / 10)) $((IY + IH * 8 / 10)) $((IX + IW * 9 / 10)) $((IY + IH * 8 / 10))
settle dragged $PANEL
# A message the editor shows (a refusal) is answered with its default button; then the crop tool
# (no marks of its own before a drag) takes the move tool's frame out of the view.
for w in $(editor_dialogs); do
  name=$(xdotool getwindowname "$w" 2>/dev/null) || continue
  answer_message "$name" || fail "The message \"$name\" stayed"
done
changes_window press "$WINDOW" alt+c || fail "The crop tool was not chosen"
settle moved $PANEL || fail "The crop tool's panel does not settle"
shot moved || fail "No screenshot taken"
apply_until_done
wait "$HOST_PID"
