#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and cancels a move
# drag as a user would: chooses the move tool (M), presses on the image and drags it 60 px right
# and 40 px down, waits until the overview panel (the navigator) shows the moved image, presses
# Escape with the button still held and releases it, then presses Apply (Ctrl+S). The image is
# found by its colour (R G B given) in the view and in the navigator. Once the view shows the image
# back where it was, the navigator is read at once (in that shot or the next, a few hundredths of a
# second later) and must show its picture from before the drag: "navigator back at once"; else
# "navigator late". Exit status: the host's, or 2 when a step failed.
#
#   bash move-cancel.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
FIND="$HERE/find-block.py"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
# A shot straight to PPM: the reads right after Escape must be quick.
quick_shot() { import -window "$WINDOW" -depth 8 "$DIR/$1.ppm" 2>/dev/null; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
wait_image_block
# The navigator's picture of the image: the first block of the image's colour right of the view's.
read -r NX NY NW NH < <(python3 - "$DIR/start.ppm" "$R" "$G" "$B" "$((IX + IW))" <<'PY'
import sys
path, r, g, b, min_x = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
target = bytes((r, g, b))
at = lambda x, y: pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] == target
for y in range(height):
    for x in range(min_x, width):
        if at(x, y):
            w = 0
            while x + w < width and at(x + w, y): w += 1
            h = 0
            while y + h < height and at(x, y + h): h += 1
            if w >= 40 and h >= 30:
                print(x, y, w, h)
                sys.exit(0)
sys.exit(1)
PY
)
[ -n "${NX:-}" ] || fail "The navigator does not show the image"
echo "navigator image at $NX $NY size $NW $NH"
# The navigator's panel around its picture (its frame and the dimmed outside included).
AX=$((NX - 4)) AY=$((NY - 4)) AW=$((NW + 8)) AH=$((NH + 8))
VX=$((IX - 80)) VY=$((IY - 60)) VW=$((IW + 160)) VH=$((IH + 120))
press "$WINDOW" m || fail "M was not pressed"
# The picture before the drag, once the move tool's frame is drawn round the layer.
settle before "$VX" "$VY" "$VW" "$VH" || fail "The view keeps changing"
settle before "$AX" "$AY" "$AW" "$AH" || fail "The navigator keeps changing"
# A point inside the image away from its frame's handles and its centre (the pivot, where a press opens
# the transform editor).
CX=$((IX + IW / 4)) CY=$((IY + IH / 4))
xdotool mousemove --sync --window "$WINDOW" "$CX" "$CY"
xdotool mousedown 1
# The drag's moves are paced as a hand moves.
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove --window "$WINDOW" $((CX + 6 * step)) $((CY + 4 * step))
  sleep 0.05
done
shot_until dragged not same_region dragged before "$AX" "$AY" "$AW" "$AH" || fail "The navigator never showed the drag"
settle dragged "$AX" "$AY" "$AW" "$AH" || fail "The navigator keeps changing during the drag"
echo "navigator shows the drag"
press "$WINDOW" Escape || fail "Escape was not pressed"
back=""
for _ in $(seq 200); do
  quick_shot cancel
  if same_region cancel before "$VX" "$VY" "$VW" "$VH"; then back=1; break; fi
done
[ -n "$back" ] || fail "The view did not show the image back"
echo "view back"
if same_region cancel before "$AX" "$AY" "$AW" "$AH"; then
  echo "navigator back at once"
else
  quick_shot next
  if same_region next before "$AX" "$AY" "$AW" "$AH"; then echo "navigator back at once"; else echo "navigator late"; fi
fi
xdotool mouseup 1
settle after "$AX" "$AY" "$AW" "$AH" || fail "The navigator keeps changing after the drag"
same_region after before "$AX" "$AY" "$AW" "$AH" || fail "The navigator did not come back"
echo "navigator back"
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
wait "$HOST_PID"
