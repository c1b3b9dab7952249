#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb) and lets go of keys in
# another window, as a user does who switches windows with a key held: picks the zoom tool (Z),
# holds Alt in the editor (the tool's zoom out), gives the keyboard to another window (xmessage)
# and lets Alt go there, comes back and clicks the image. Then holds the space bar in the editor
# (the temporary hand), lets it go in the other window, comes back and clicks again. Each click
# is judged by the image's block in the view: "alt click zooms in" or "alt click zooms out", and
# "space click zooms in" or "space click does not zoom" (the hand stayed); then Apply (Ctrl+S).
#
# The image is found by its even colour R G B. Positions are those of the window at 1200 x 1000.
# Exit status: the host's, or 2 when a step failed (the reason on standard error).
#
#   bash lost-release.sh HOST PLUGIN INPUT OUTPUT FOLDER R G B
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" DIR="$5" R="$6" G="$7" B="$8"
HERE="$(dirname "$0")"
source "$HERE/../../../scripts/xvfb-common.sh"
source "$HERE/road-shots.sh"
OTHER_PID=""
fail() {
  [ -n "$OTHER_PID" ] && kill "$OTHER_PID" 2>/dev/null
  fail_road "$1"
}
start_road "$HOST" "$PLUGIN" "$IN" "$OUT"
PANEL="930 300 260 200"
xdotool mousemove --window "$WINDOW" 5 5
wait_image_block

# The other window (an X client of its own, which names no process), found by its instance name.
xmessage -name quorvane-other -geometry 240x80+920+900 "another window" &
OTHER_PID=$!
OTHER=""
for _ in $(seq 100); do
  OTHER=$(one_window --classname '^quorvane-other$') && break
  sleep 0.1
done
[ -n "$OTHER" ] || fail "The other window did not appear"

# block_width NAME: the width of the image's block in shot NAME (empty when there is none).
block_width() {
  python3 "$HERE/find-block.py" "$DIR/$1.ppm" "$R" "$G" "$B" 40 30 900 | cut -d' ' -f3
}
# zoomed NAME WIDTH: shot NAME shows the block at another width than WIDTH (the view zoomed).
zoomed() {
  local w
  w=$(block_width "$1")
  [ -n "$w" ] && [ "$w" != "$2" ]
}
# lose_key KEY: holds KEY in the editor, lets it go in the other window, comes back.
# The key is held and let go as a hand does (a fraction of a second each).
lose_key() {
  give_keyboard "$WINDOW" || fail "The editor window does not take the keyboard"
  xdotool mousemove --window "$WINDOW" $((IX + IW / 2)) $((IY + IH / 2))
  xdotool keydown "$1"
  sleep 0.3
  xdotool windowfocus "$OTHER" 2>/dev/null
  wait_keyboard "$OTHER" || fail "The other window does not take the keyboard"
  xdotool keyup "$1"
  sleep 0.3
  give_keyboard "$WINDOW" || fail "The editor window does not take the keyboard back"
}

press "$WINDOW" z || fail "Z was not pressed"
shot_until tool not same_region tool start $PANEL || fail "The zoom tool was not chosen"
settle tool $PANEL || fail "The zoom tool's panel does not settle"
WIDTH="$IW"

lose_key alt
xdotool mousemove --window "$WINDOW" $((IX + IW / 2)) $((IY + IH / 2))
xdotool click 1
shot_until alt zoomed alt "$WIDTH" || fail "The click after Alt did not zoom"
settle alt 0 0 900 900 || fail "The view keeps changing"
NOW=$(block_width alt)
if [ "$NOW" -gt "$WIDTH" ]; then echo "alt click zooms in"; else echo "alt click zooms out"; fi
WIDTH="$NOW"
read -r IX IY IW IH < <(python3 "$HERE/find-block.py" "$DIR/alt.ppm" "$R" "$G" "$B" 40 30 900)

lose_key space
xdotool mousemove --window "$WINDOW" $((IX + IW / 2)) $((IY + IH / 2))
xdotool click 1
if shot_until space zoomed space "$WIDTH"; then
  NOW=$(block_width space)
  if [ "$NOW" -gt "$WIDTH" ]; then echo "space click zooms in"; else echo "space click zooms out"; fi
else
  echo "space click does not zoom"
fi

kill "$OTHER_PID" 2>/dev/null
apply_until_done
wait "$HOST_PID"
