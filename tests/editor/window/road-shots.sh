# Sourced by the road drivers that wait on what the window shows (after scripts/xvfb-common.sh):
# screenshots of the editor window into DIR, pixel and region checks on them, and waits that poll
# the window until a check holds (a bound of a minute that only a real hang reaches) instead of
# sleeping a fixed time; the start of such a road.
#
# shot NAME: DIR/NAME.png and DIR/NAME.ppm of the window WINDOW.
shot() { import -window "$WINDOW" "$DIR/$1.png" 2>/dev/null && convert "$DIR/$1.png" "$DIR/$1.ppm"; }

# shot_until NAME CHECK...: takes shot NAME until CHECK... holds; false after a minute.
shot_until() {
  local name="$1" tries
  shift
  for tries in $(seq 240); do
    shot "$name" && "$@" && return 0
    sleep 0.25
  done
  return 1
}

not() { ! "$@"; }

# colour_at NAME X Y R G B: whether pixel X Y of shot NAME has that colour.
colour_at() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/shot-check.py" pixel "$DIR/$1.ppm" "$2" "$3" "$4" "$5" "$6"
}

# same_region A B X Y W H: whether shots A and B agree in that window rectangle.
same_region() {
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/shot-check.py" same "$DIR/$1.ppm" "$DIR/$2.ppm" "$3" "$4" "$5" "$6"
}

# settle NAME X Y W H: takes shot NAME until two shots in a row agree in that rectangle (what
# the window shows there has stopped changing); false after a minute.
settle() {
  local name="$1" tries
  shift
  shot "$name" || return 1
  for tries in $(seq 240); do
    cp "$DIR/$name.ppm" "$DIR/$name-before.ppm"
    sleep 0.25
    shot "$name" && same_region "$name" "$name-before" "$@" && return 0
  done
  return 1
}

# start_road HOST PLUGIN INPUT OUTPUT: start_editor, then the window at 1200 x 1000 pixels, the
# size the roads' positions are measured in. A window that did not appear fails the road (the
# driver's fail).
start_road() {
  start_editor "$@"
  [ -z "$WINDOW" ] && fail "The editor window did not appear"
  xdotool windowsize --sync "$WINDOW" 1200 1000
}

# wait_image_block [MIN_WIDTH MIN_HEIGHT]: the view settles (the window's layout and the image's
# zoom) before the first screenshot: shot "start" is taken until the block of the image's colour
# R G B (at least 100 x 60 pixels unless told, left of x 900) is the same in two shots in a row (at
# most half a minute). Sets IX IY IW IH and prints "image block X Y W H".
wait_image_block() {
  local block="" now settled=""
  for _ in $(seq 60); do
    shot start || fail "No screenshot taken"
    now=$(python3 "$(dirname "${BASH_SOURCE[0]}")/find-block.py" "$DIR/start.ppm" "$R" "$G" "$B" "${1:-100}" "${2:-60}" 900)
    if [ -n "$now" ] && [ "$now" = "$block" ]; then settled=1; break; fi
    block="$now"
    sleep 0.5
  done
  [ -n "$settled" ] || fail "The image is not shown, or its place keeps changing"
  read -r IX IY IW IH <<<"$block"
  echo "image block $IX $IY $IW $IH"
}
