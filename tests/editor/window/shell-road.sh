#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and drives the main
# window as a user would, then presses Apply (Ctrl+S). The steps, by the first argument:
#   hand   presses Alt+H (the hand tool's key, also the Help menu's mnemonic) and, so that the
#          window remembers it, closes with Apply; the test reads the stored current tool.
#   guide  drags from the top ruler into the image: a guideline (cyan) must appear across the
#          view; Ctrl+Z must take it away again and Ctrl+Y bring it back.
#   pick   opens the colour dialog with a double click on the colour panel's current-colour well,
#          moves it aside, clicks into the image with its eye dropper and takes the colour with OK; the test reads
#          the colour the panels stored.
# Places are found in screenshots: the image (its solid colour), the top ruler (above the view's
# grey background), the colour panel's well (black at the first start).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash shell-road.sh STEP HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
STEP="$1" HOST="$2" PLUGIN="$3" IN="$4" OUT="$5" DIR="$6" IR="$7" IG="$8" IB="$9"
FIND="$(dirname "$0")/find-block.py"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
start_editor "$HOST" "$PLUGIN" "$IN" "$OUT"
fail() {
  [ -n "${SHELL_ROAD_KEEP:-}" ] && cp -r "$DIR" "$SHELL_ROAD_KEEP"
  fail_road "$1"
}
[ -z "$WINDOW" ] && fail "The editor window did not appear"
xdotool windowsize --sync "$WINDOW" 1200 1000
sleep 1.5 # the first frames
read -r WX0 WY0 < <(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
shot() { import -window "$WINDOW" "$DIR/$1.png" && convert "$DIR/$1.png" "$DIR/$1.ppm"; }
# Window coordinates to the screen.
move() { xdotool mousemove $((WX0 + $1)) $((WY0 + $2)); sleep 0.1; }
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
shot start || fail "No screenshot taken"
# The image window, left of the side column (whose navigator shows the image too).
read -r IX IY IW IH < <(python3 "$FIND" "$DIR/start.ppm" "$IR" "$IG" "$IB" 60 60 880) || fail "The image is not shown"
echo "image block $IX $IY $IW $IH"

case "$STEP" in
hand)
  xdotool key alt+h
  sleep 0.7
  shot hand || fail "No screenshot taken"
  ;;
guide)
  python3 "$FIND" "$DIR/start.ppm" 0 255 255 40 1 >/dev/null && fail "A guideline shows before the drag"
  # The view's grey background; the top ruler runs along its upper edge, its white marks
  # strip a few pixels above.
  read -r VX VY VW VH < <(python3 "$FIND" "$DIR/start.ppm" 136 136 136 300 60 880) || fail "No view found"
  RY=$((VY - 5))
  python3 "$FIND" "$DIR/start.ppm" 255 255 255 1 3 $((VX + VW)) >/dev/null || fail "No ruler above the view"
  echo "view block $VX $VY $VW $VH, ruler at $RY"
  GX=$((IX + IW / 2)) GY=$((IY + IH / 2))
  move "$GX" "$RY"
  xdotool mousedown 1
  sleep 0.2
  for f in 1 2 3 4; do move "$GX" $((RY + (GY - RY) * f / 4)); done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.7
  shot guided || fail "No screenshot taken"
  read -r LX LY LW LH < <(python3 "$FIND" "$DIR/guided.ppm" 0 255 255 $((IW / 2)) 1) || fail "No guideline after the drag"
  echo "guideline block $LX $LY $LW $LH"
  xdotool key ctrl+z
  sleep 0.7
  shot undone || fail "No screenshot taken"
  python3 "$FIND" "$DIR/undone.ppm" 0 255 255 $((IW / 2)) 1 >/dev/null && fail "Undo left the guideline"
  echo "undo took the guideline"
  xdotool key ctrl+y
  sleep 0.7
  shot redone || fail "No screenshot taken"
  python3 "$FIND" "$DIR/redone.ppm" 0 255 255 $((IW / 2)) 1 >/dev/null || fail "Redo did not bring the guideline back"
  echo "redo brought the guideline back"
  ;;
pick)
  read -r CX CY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No colour well found"
  move $((CX + 20)) $((CY + 20))
  xdotool click --repeat 2 --delay 80 1
  DIALOG=""
  for _ in $(seq 1 50); do
    DIALOG=$(xdotool search --onlyvisible --name "^Select Color$" 2>/dev/null | grep -v "^$WINDOW\$" | head -1)
    [ -n "$DIALOG" ] && break
    sleep 0.1
  done
  [ -n "$DIALOG" ] || fail "The colour dialog did not open"
  # The dialog opens over the middle of the window: the user moves it aside, right of the image.
  xdotool windowmove --sync "$DIALOG" $((WX0 + IX + IW + 20)) $((WY0 + 100)) 2>/dev/null
  sleep 0.7
  shot dialog || fail "No screenshot taken"
  move $((IX + 8)) $((IY + 8))
  xdotool click 1
  sleep 0.7
  # OK: the button box stands at the bottom right of the fixed-size dialog, OK left of Cancel.
  read -r DX DY DW DH < <(xdotool getwindowgeometry --shell "$DIALOG" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
  xdotool mousemove $((DX + DW - 117)) $((DY + DH - 21))
  sleep 0.3
  xdotool click 1
  sleep 0.7
  xdotool search --onlyvisible --name "^Select Color$" >/dev/null 2>&1 && fail "OK did not close the colour dialog"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  ;;
*)
  fail "Unknown step $STEP"
  ;;
esac

xdotool windowfocus --sync "$WINDOW" 2>/dev/null
xdotool key --window "$WINDOW" ctrl+s
wait "$HOST_PID"
STATUS=$?
[ -n "${SHELL_ROAD_KEEP:-}" ] && cp -r "$DIR" "$SHELL_ROAD_KEEP"
exit $STATUS
