#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and picks a tool from
# a tool palette menu as a user of an image editor does: presses the selection tools' button and
# holds it until its menu opens, moves onto the menu's second entry (the ellipse) in one step and
# releases there. Then drags over the image, clears the selection (Delete) and presses Apply
# (Ctrl+S). The places are found in screenshots (PNG files in FOLDER): the selection button is
# the upper of the two palette buttons that change between the crop tool (Alt+C) and the
# rectangle selection (V) being current, the menu is what appears right of it while the press is
# held. Prints "selection button X Y W H", "menu X Y W H" and "menu closed" once the menu has gone
# after the release.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash menu-drag.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
fail() { fail_road "$1"; }
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
# changed A B X0 X1 [Y0]: the bounding box "X Y W H" of the pixels that differ between the
# screenshots A and B (PPM) in the columns X0 <= x < X1, of the first run of changed rows from
# row Y0 (default 0) down (a row without a change ends it); exits with 1 when nothing differs.
changed() {
  python3 - "$DIR/$1.ppm" "$DIR/$2.ppm" "$3" "$4" "${5:-0}" <<'EOF'
import sys
def read(path):
    data = open(path, 'rb').read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    return int(fields[1]), int(fields[2]), data[pos + 1:]
(w, h, a), (_, _, b) = read(sys.argv[1]), read(sys.argv[2])
x0, x1 = max(0, int(sys.argv[3])), min(w, int(sys.argv[4]))
left, right, top, bottom = w, -1, -1, -1
for y in range(max(0, int(sys.argv[5])), h):
    row = [x for x in range(x0, x1) if a[(y * w + x) * 3:(y * w + x) * 3 + 3] != b[(y * w + x) * 3:(y * w + x) * 3 + 3]]
    if not row:
        if top >= 0:
            break
        continue
    if top < 0:
        top = y
    bottom = y
    left, right = min(left, row[0]), max(right, row[-1])
if top < 0:
    sys.exit(1)
print(left, top, right - left + 1, bottom - top + 1)
EOF
}
# The pointer waits on the window's menu bar, so that no tool draws its pointer into the view.
xdotool mousemove --window "$WINDOW" 5 5
wait_image_block
# The palette's column lies left of the image's view; each tool's key changes the tool's panel.
changes_window press "$WINDOW" alt+c || fail "The crop tool was not chosen"
settle crop 0 0 1200 1000 || fail "The window does not settle"
changes_window press "$WINDOW" v || fail "The selection tool was not chosen"
settle rectangle 0 0 1200 1000 || fail "The window does not settle"
read -r SX SY SW SH < <(changed crop rectangle 0 60 90) || fail "No palette button changed with the tool"
echo "selection button $SX $SY $SW $SH"
# Press and hold: the menu opens after the button's delay.
xdotool mousemove --sync --window "$WINDOW" $((SX + SW / 2)) $((SY + SH / 2))
xdotool mousedown 1
MENU=""
for _ in $(seq 40); do
  sleep 0.25
  shot held || fail "No screenshot taken"
  MENU=$(changed rectangle held $((SX + SW + 1)) 900 $((SY - 150))) && break
done
[ -n "$MENU" ] || fail "The held press opened no menu"
read -r MX MY MW MH <<<"$MENU"
echo "menu $MX $MY $MW $MH"
# Onto the second of the four entries in one step, and released there.
xdotool mousemove --sync --window "$WINDOW" $((MX + MW / 2)) $((MY + MH * 3 / 8))
# The pointer rests on the entry as a hand does before it lets go.
sleep 0.5
xdotool mouseup 1
xdotool mousemove --window "$WINDOW" 5 5
settle released 0 0 1200 1000 || fail "The window does not settle"
changed rectangle released "$MX" $((MX + MW)) "$MY" >/dev/null || echo "menu closed"
# The tool picked drags its shape over the image; Delete clears it.
X0=$((IX + IW * 3 / 10)) Y0=$((IY + IH * 3 / 10)) X1=$((IX + IW * 7 / 10)) Y1=$((IY + IH * 7 / 10))
xdotool mousemove --sync --window "$WINDOW" "$X0" "$Y0"
shot unselected || fail "No screenshot taken"
# The drag's moves are paced as a hand moves.
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$WINDOW" $((X0 + (X1 - X0) * step / 8)) $((Y0 + (Y1 - Y0) * step / 8))
  sleep 0.05
done
sleep 0.2
xdotool mouseup 1
# The selection's background job ends with its outline shown.
shot_until selected not same_region selected unselected "$X0" "$Y0" $((X1 - X0 + 1)) $((Y1 - Y0 + 1)) ||
  fail "No selection was shown"
press "$WINDOW" Delete || fail "Delete was not pressed"
shot cleared || fail "No screenshot taken"
apply_until_done
wait "$HOST_PID"
