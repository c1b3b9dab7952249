# Sourced by the Xvfb drivers (scripts/xvfb-*.sh, tests/editor/window/*.sh).
#
# Finding windows and waiting for what a window shows, shared by every driver. A driver talks
# only to windows it found by what they are (the editor's process, a title), and sends a key only
# to a window it has seen holding the keyboard; it waits for a state it can see instead of
# sleeping a fixed time. The waits poll every tenth of a second and give up when the host ends.
#
# wait_for_window: waits up to a minute for the editor window of the host HOST_PID (WINDOW, empty
# when it never appeared or the host ended first) and sets EDITOR_PID, the process that shows it.
wait_for_window() {
  WINDOW=""
  EDITOR_PID=""
  for _ in $(seq 1 600); do
    WINDOW=$(one_window --name "^NEMRO Quorvane")
    [ -n "$WINDOW" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$WINDOW" ] && EDITOR_PID=$(xdotool getwindowpid "$WINDOW" 2>/dev/null)
  return 0
}

# one_window SEARCH...: prints the one shown window that `xdotool search --all --onlyvisible
# SEARCH...` finds, other than the editor's main window once that is known; false, printing
# nothing, when it finds none or more than one (a search never takes the first of several).
one_window() {
  local found
  found=$(xdotool search --all --onlyvisible "$@" 2>/dev/null | grep -vx "${WINDOW:-none}")
  [ -n "$found" ] && [ "$(printf '%s\n' "$found" | wc -l)" -eq 1 ] || return 1
  printf '%s\n' "$found"
}

# editor_window TITLE [SECONDS]: waits (ten seconds unless told) for the one shown window of the
# editor's process, other than its main window, whose name is TITLE (an extended regular
# expression over the whole name: a tool tip or a pop-up list is never taken for it); prints its
# id. False when none came.
editor_window() {
  local w tries=$((${2:-10} * 10))
  for _ in $(seq "$tries"); do
    if w=$(one_window --pid "$EDITOR_PID" --name "^$1\$"); then
      echo "$w"
      return 0
    fi
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# editor_dialogs: the shown windows of the editor's process, other than its main window, that are
# dialogs (message boxes, questions, dialogs: _NET_WM_WINDOW_TYPE_DIALOG), one a line; never a tool
# tip, a pop-up list or a menu.
editor_dialogs() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$EDITOR_PID" --class '' 2>/dev/null | grep -vx "$WINDOW"); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_DIALOG" && echo "$w"
  done
  return 0
}

# editor_dialog [SECONDS]: waits (ten seconds unless told) for the one shown dialog of the editor's
# process (editor_dialogs) and prints its id. False when none came, or more than one stays.
editor_dialog() {
  local found tries=$((${1:-10} * 10))
  for _ in $(seq "$tries"); do
    found=$(editor_dialogs)
    if [ -n "$found" ] && [ "$(wc -l <<<"$found")" -eq 1 ]; then
      echo "$found"
      return 0
    fi
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# editor_popup TYPE [SECONDS]: waits (ten seconds unless told) for the one shown window of the
# editor's process whose _NET_WM_WINDOW_TYPE is TYPE (COMBO: a box's pop-up list; POPUP_MENU: a
# menu) and prints its id. False when none came.
editor_popup() {
  local w found tries=$((${2:-10} * 10))
  for _ in $(seq "$tries"); do
    found=""
    for w in $(xdotool search --all --onlyvisible --pid "$EDITOR_PID" --class '' 2>/dev/null | grep -vx "$WINDOW"); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1\b" && found="$found $w"
    done
    if [ -n "$found" ] && [ "$(wc -w <<<"$found")" -eq 1 ]; then
      echo $found
      return 0
    fi
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# shown W: whether window W is mapped and shown.
shown() { xdotool search --all --onlyvisible --pid "$EDITOR_PID" --class '' 2>/dev/null | grep -qx "$1"; }

# window_gone W [SECONDS]: waits (ten seconds unless told) until window W is no longer shown.
window_gone() {
  local tries=$((${2:-10} * 10))
  for _ in $(seq "$tries"); do
    shown "$1" || return 0
    sleep 0.1
  done
  return 1
}

# has_keyboard W: whether W holds the keyboard (the X input focus).
has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# wait_keyboard W [SECONDS]: waits (five seconds unless told) until W holds the keyboard.
wait_keyboard() {
  local tries=$((${2:-5} * 10))
  for _ in $(seq "$tries"); do
    has_keyboard "$1" && return 0
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# give_keyboard W: gives the shown window W the keyboard (there is no window manager to do it) and
# waits until it holds it; false when it does not take it.
give_keyboard() {
  has_keyboard "$1" && return 0
  shown "$1" || return 1
  xdotool windowfocus "$1" 2>/dev/null
  wait_keyboard "$1"
}

# press W KEY...: presses the keys as the keyboard does (to the window holding the keyboard), once
# W holds it; false, pressing nothing, when W is not shown or does not take the keyboard.
press() {
  local w="$1"
  shift
  if ! give_keyboard "$w"; then
    echo "press: window $w does not take the keyboard" >&2
    return 1
  fi
  xdotool key "$@"
}

# type_text W TEXT: types TEXT as the keyboard does, once W holds the keyboard.
type_text() {
  give_keyboard "$1" || { echo "type_text: window $1 does not take the keyboard" >&2; return 1; }
  xdotool type --delay 40 "$2"
}

# answer TITLE KEY [SECONDS]: waits (ten seconds unless told) for the editor's window named
# TITLE, prints "question asked: TITLE", presses KEY in it once it holds the keyboard and waits
# until it has gone. False when it did not come, did not take the key or stayed.
answer() {
  local box
  box=$(editor_window "$1" "${3:-10}") || return 1
  echo "question asked: $1"
  press "$box" "$2" || return 1
  window_gone "$box"
}

# start_editor_as_is HOST PLUGIN INPUT OUTPUT: runs quorvane-host with the plug-in in the
# background (HOST_PID; a host still running after five minutes is ended, so no driver waits
# forever) and waits for the editor window (wait_for_window), at the size the editor opens it.
start_editor_as_is() {
  timeout 300 "$1" "$2" "$3" "$4" &
  HOST_PID=$!
  wait_for_window
}

# start_editor HOST PLUGIN INPUT OUTPUT: the same, then gives the window 690 x 600 pixels, the
# size the drivers' window coordinates are measured in (a first window opens as wide as its top
# bar, which depends on the fonts and the tool).
start_editor() {
  start_editor_as_is "$@"
  [ -n "$WINDOW" ] || return 0
  # The first window widens to its top bar in its first rounds of events, later on a slow
  # machine (a sanitizer build): wait for that (four seconds at most), then size it, and size it
  # again until it has kept 690 pixels for a second.
  local width held=0 tries
  for tries in $(seq 16); do
    width=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null | sed -n 's/^WIDTH=//p')
    [ -n "$width" ] && [ "$width" != 690 ] && break
    sleep 0.25
  done
  for tries in $(seq 60); do
    width=$(xdotool getwindowgeometry --shell "$WINDOW" 2>/dev/null | sed -n 's/^WIDTH=//p')
    if [ "$width" = 690 ]; then
      held=$((held + 1))
      [ "$held" -ge 4 ] && return 0
    else
      held=0
      xdotool windowsize --sync "$WINDOW" 690 600 2>/dev/null
    fi
    sleep 0.25
  done
}

# focus_editor: waits until the window has drawn its first frames (two screenshots in a row
# agree), gives it the keyboard and reads its geometry (X, Y, WIDTH, HEIGHT).
focus_editor() {
  window_drawn
  give_keyboard "$WINDOW"
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
}

# watched_part W [X Y WIDTH HEIGHT]: sets CROP to the part of window W that the screenshot waits
# compare (an ImageMagick geometry): that rectangle when given, else (unless WATCH_WHOLE is set)
# the right half of the editor's window, its side column in the size start_editor gives it (the navigator, the tool's
# panel and the layers), or the whole of another window. The view itself never stops changing
# while a selection's or a frame's outline runs round; the navigator shows what its image became.
watched_part() {
  local geometry width height
  if [ $# -ge 5 ]; then
    CROP="${4}x${5}+${2}+${3}"
    return 0
  fi
  geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  [ -n "$width" ] && [ -n "$height" ] || return 1
  if [ "$1" = "$WINDOW" ] && [ -z "${WATCH_WHOLE:-}" ]; then
    CROP="$((width - width * 48 / 100))x${height}+$((width * 48 / 100))+0"
  else
    CROP="${width}x${height}+0+0"
  fi
}

# window_drawn [W [X Y WIDTH HEIGHT]]: waits (half a minute at most) until two screenshots of the
# watched part of window W (the editor's window unless told; watched_part) taken a quarter of a
# second apart agree: what it shows there has stopped changing.
window_drawn() {
  local w="${1:-$WINDOW}" dir tries CROP
  [ $# -gt 0 ] && shift
  watched_part "$w" "$@" || return 1
  dir=$(mktemp -d) || return 1
  import -window "$w" -crop "$CROP" +repage "$dir/a.ppm" 2>/dev/null
  for tries in $(seq 120); do
    sleep 0.25
    import -window "$w" -crop "$CROP" +repage "$dir/b.ppm" 2>/dev/null
    if [ -s "$dir/a.ppm" ] && cmp -s "$dir/a.ppm" "$dir/b.ppm"; then
      rm -rf "$dir"
      return 0
    fi
    mv "$dir/b.ppm" "$dir/a.ppm"
  done
  rm -rf "$dir"
  return 1
}

# changes_window COMMAND...: runs the command and waits (half a minute at most) until the watched
# part of the editor's window (watched_part) shows something other than just before it; false
# when the command failed or nothing changed.
changes_window() {
  local dir tries CROP
  watched_part "$WINDOW" || return 1
  dir=$(mktemp -d) || return 1
  import -window "$WINDOW" -crop "$CROP" +repage "$dir/before.ppm" 2>/dev/null
  if ! "$@"; then
    rm -rf "$dir"
    return 1
  fi
  for tries in $(seq 120); do
    import -window "$WINDOW" -crop "$CROP" +repage "$dir/now.ppm" 2>/dev/null
    if [ -s "$dir/now.ppm" ] && ! cmp -s "$dir/before.ppm" "$dir/now.ppm"; then
      rm -rf "$dir"
      return 0
    fi
    sleep 0.25
  done
  rm -rf "$dir"
  return 1
}

# changes_whole COMMAND...: changes_window over the whole of the editor's window (a selection's
# outline appearing in the view counts).
changes_whole() { WATCH_WHOLE=1 changes_window "$@"; }

# apply_until_done: presses Apply (Ctrl+S) in the editor's window once it holds the keyboard and
# waits (a minute at most) for the host to end; false when it did not.
apply_until_done() {
  press "$WINDOW" ctrl+s || return 1
  for _ in $(seq 600); do
    kill -0 "$HOST_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# fail_road MESSAGE: ends a driver whose step failed with status 2: the message on standard
# error, the editor quit (Ctrl+Q) when its window is there, the host waited for.
fail_road() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && shown "$WINDOW" && press "$WINDOW" ctrl+q
  wait "$HOST_PID"
  exit 2
}

# Ends the driver with status 1 (after the host) when the editor window did not appear.
require_window() {
  if [ -z "$WINDOW" ]; then
    echo "The editor window did not appear" >&2
    wait "$HOST_PID"
    exit 1
  fi
}

# answer_apply_question: after Apply, waits (while the host runs, half a minute at most) for the
# question the editor asks before it writes what the window does not show as such (a window
# named "Warning"), prints "apply question asked" and takes it with Return (OK). Returns 1 when
# no question came.
answer_apply_question() {
  answer Warning Return 30 >/dev/null || return 1
  echo "apply question asked"
}

# answer_message NAME: waits up to ten seconds (while the host runs) for a message window named
# NAME (an extended regular expression over the whole name), takes it with Return and prints
# "message answered: NAME" once it has gone. Returns 1 when no such message came or it stayed.
answer_message() {
  answer "$1" Return >/dev/null || return 1
  echo "message answered: $1"
}
