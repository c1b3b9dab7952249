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
source "$(dirname "$0")/road-shots.sh"
fail() {
  [ -n "${SHELL_ROAD_KEEP:-}" ] && cp -r "$DIR" "$SHELL_ROAD_KEEP"
  fail_road "$1"
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
read -r WX0 WY0 < <(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
# Window coordinates to the screen; moves paced as a hand moves.
move() { xdotool mousemove $((WX0 + $1)) $((WY0 + $2)); sleep 0.1; }
give_keyboard "$WINDOW" || fail "The editor window does not take the keyboard"
# The image window, left of the side column (whose navigator shows the image too), once the first
# frames are drawn.
image_shown() { python3 "$FIND" "$DIR/start.ppm" "$IR" "$IG" "$IB" 60 60 880 >/dev/null; }
shot_until start image_shown || fail "The image is not shown"
settle start 0 0 1200 1000 || fail "The window does not settle"
read -r IX IY IW IH < <(python3 "$FIND" "$DIR/start.ppm" "$IR" "$IG" "$IB" 60 60 880) || fail "The image is not shown"
echo "image block $IX $IY $IW $IH"

case "$STEP" in
hand)
  changes_window press "$WINDOW" alt+h || fail "The hand tool was not chosen"
  settle hand 0 0 1200 1000 || fail "The window does not settle"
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
  guide_in() { python3 "$FIND" "$DIR/$1.ppm" 0 255 255 $((IW / 2)) 1 >/dev/null; }
  shot_until guided guide_in guided || fail "No guideline after the drag"
  read -r LX LY LW LH < <(python3 "$FIND" "$DIR/guided.ppm" 0 255 255 $((IW / 2)) 1) || fail "No guideline after the drag"
  echo "guideline block $LX $LY $LW $LH"
  press "$WINDOW" ctrl+z || fail "Ctrl+Z was not pressed"
  shot_until undone not guide_in undone || fail "Undo left the guideline"
  echo "undo took the guideline"
  press "$WINDOW" ctrl+y || fail "Ctrl+Y was not pressed"
  shot_until redone guide_in redone || fail "Redo did not bring the guideline back"
  echo "redo brought the guideline back"
  ;;
pick)
  read -r CX CY _ _ < <(python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50) || fail "No colour well found"
  move $((CX + 20)) $((CY + 20))
  xdotool click --repeat 2 --delay 80 1
  DIALOG=$(editor_window "Select Color") || fail "The colour dialog did not open"
  # The dialog opens over the middle of the window: the user moves it aside, right of the image.
  xdotool windowmove --sync "$DIALOG" $((WX0 + IX + IW + 20)) $((WY0 + 100)) 2>/dev/null
  window_drawn "$DIALOG" || fail "The colour dialog does not settle"
  shot dialog || fail "No screenshot taken"
  move $((IX + 8)) $((IY + 8))
  xdotool click 1
  window_drawn "$DIALOG" || fail "The colour dialog does not settle"
  # OK: the button box stands at the bottom right of the fixed-size dialog, OK left of Cancel.
  read -r DX DY DW DH < <(xdotool getwindowgeometry --shell "$DIALOG" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
  xdotool mousemove --sync $((DX + DW - 117)) $((DY + DH - 21))
  xdotool click 1
  window_gone "$DIALOG" || fail "OK did not close the colour dialog"
  # The keyboard comes back to the window by itself once the dialog has gone.
  wait_keyboard "$WINDOW" 10 || fail "The editor window did not get the keyboard back after the colour dialog"
  ;;
*)
  fail "Unknown step $STEP"
  ;;
esac

press "$WINDOW" ctrl+s || fail "Apply was not pressed"
wait "$HOST_PID"
STATUS=$?
[ -n "${SHELL_ROAD_KEEP:-}" ] && cp -r "$DIR" "$SHELL_ROAD_KEEP"
exit $STATUS
