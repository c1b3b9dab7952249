#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and looks at the edges
# of a small image in the view as a user would, then presses Apply (Ctrl+S). The steps, by STEP:
#   pick   chooses the eyedropper (I), zooms in with the + key until the image is shown at 400 %
#          or more, clicks just left of the image's first column and just above its first row
#          (one and zoom - 1 screen pixels away), zooms out and in again with the - and + keys
#          (so the clicks have been taken once the view shows the new zoom) and checks that the
#          tool palette's current-colour well is still black; then clicks the image's first pixel
#          and waits for the well to take the image's colour.
#   ruler  takes the settled window as shot "ruler" for the test to read the top ruler from.
# Places are found in screenshots: the image (its solid colour R G B, WIDTH pixels wide), the
# view's grey background, the current-colour wells (black at the first start).
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash view-edges.sh HOST PLUGIN INPUT OUTPUT FOLDER STEP R G B WIDTH
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" STEP="$6" R="$7" G="$8" B="$9" IMAGE_W="${10}"
FIND="$(dirname "$0")/find-block.py"
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
source "$(dirname "$0")/road-shots.sh"
fail() {
  [ -n "${VIEW_EDGES_KEEP:-}" ] && cp -r "$DIR" "$VIEW_EDGES_KEEP"
  fail_road "$1"
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
shown_start() {
  python3 "$FIND" "$DIR/start.ppm" "$R" "$G" "$B" 20 15 880 >/dev/null &&
    python3 "$FIND" "$DIR/start.ppm" 0 0 0 50 50 >/dev/null
}
shot_until start shown_start || fail "The image or the current-colour well is not shown"
settle start 0 0 1200 1000 || fail "The window does not settle"
# image_in SHOT: sets IX IY IW IH, the image's block in that shot.
image_in() {
  read -r IX IY IW IH < <(python3 "$FIND" "$DIR/$1.ppm" "$R" "$G" "$B" 20 15 880) || fail "The image is not shown"
}
image_in start
echo "image block $IX $IY $IW $IH"

case "$STEP" in
pick)
  changes_whole press "$WINDOW" i || fail "The eyedropper was not chosen"
  settle tool 0 0 1200 1000 || fail "The window does not settle"
  # The tool palette's current-colour well (the side column's panels change with the tool).
  read -r WX WY _ _ < <(python3 "$FIND" "$DIR/tool.ppm" 0 0 0 20 20 200) || fail "No current-colour well found"
  WELL_X=$((WX + 10)) WELL_Y=$((WY + 10))
  echo "colour well at $WELL_X $WELL_Y"
  # zoom_in_to_four: + until the image is at least four times its width on the screen.
  zoom_in_to_four() {
    local _
    image_in "$1"
    for _ in $(seq 12); do
      [ "$IW" -ge $((4 * IMAGE_W)) ] && return 0
      changes_whole press "$WINDOW" plus || fail "The view did not zoom in"
      settle "$1" 0 0 1200 1000 || fail "The window does not settle"
      image_in "$1"
    done
    [ "$IW" -ge $((4 * IMAGE_W)) ] || fail "The view does not zoom to 400 %"
  }
  zoom_in_to_four tool
  ZOOM=$((IW / IMAGE_W))
  echo "zoomed: image block $IX $IY $IW $IH, zoom $ZOOM"
  click_at() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; }
  for d in 1 $((ZOOM - 1)); do
    click_at $((IX - d)) $((IY + IH / 2))
    click_at $((IX + IW / 2)) $((IY - d))
  done
  echo "clicked beside the image"
  changes_whole press "$WINDOW" minus || fail "The view did not zoom out"
  settle out 0 0 1200 1000 || fail "The window does not settle"
  colour_at out "$WELL_X" "$WELL_Y" 0 0 0 || fail "The current colour changed with a click beside the image"
  echo "current colour unchanged"
  zoom_in_to_four out
  click_at "$IX" "$IY"
  shot_until picked colour_at picked "$WELL_X" "$WELL_Y" "$R" "$G" "$B" ||
    fail "The current colour did not take the image's first pixel"
  echo "first pixel picked"
  ;;
ruler)
  read -r VX VY VW VH < <(python3 "$FIND" "$DIR/start.ppm" 136 136 136 300 60 880) || fail "No view found"
  echo "view block $VX $VY $VW $VH"
  cp "$DIR/start.ppm" "$DIR/ruler.ppm"
  ;;
esac
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
wait "$HOST_PID"
