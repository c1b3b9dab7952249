# Sourced by the road drivers that wait on what the window shows (after scripts/xvfb-common.sh):
# screenshots of the editor window into DIR, pixel and region checks on them, and waits that poll
# the window until a check holds (a bound of a minute that only a real hang reaches) instead of
# sleeping a fixed time.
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
