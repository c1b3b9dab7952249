# Sourced by the Xvfb drivers (scripts/xvfb-*.sh, tests/editor/window/*.sh).
#
# wait_for_window: waits up to a minute for the editor window of the host HOST_PID (WINDOW, empty
# when it never appeared or the host ended first).
wait_for_window() {
  WINDOW=""
  for _ in $(seq 1 600); do
    WINDOW=$(xdotool search --onlyvisible --name "^NEMRO Quorvane" 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.1
  done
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

# focus_editor: lets the window draw its first frames, gives it the keyboard (there is no window
# manager) and reads its geometry (X, Y, WIDTH, HEIGHT).
focus_editor() {
  sleep 1 # the first frames
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
}

# apply_until_done: presses Apply (Ctrl+S) until the host has finished, at most ten times (a key
# lost while the window was busy is sent again).
apply_until_done() {
  for _ in $(seq 1 10); do
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    xdotool key --window "$WINDOW" ctrl+s
    for _ in $(seq 1 30); do
      kill -0 "$HOST_PID" 2>/dev/null || return 0
      sleep 0.1
    done
  done
}
# fail_road MESSAGE: ends a driver whose step failed with status 2: the message on standard
# error, the editor quit (Ctrl+Q) when its window is there, the host waited for.
fail_road() {
  echo "$1" >&2
  [ -n "$WINDOW" ] && xdotool key --window "$WINDOW" ctrl+q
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

# answer_apply_question: after Apply, waits (while the host runs) for the question the editor asks
# before it writes what the window does not show as such (a window named "Warning"), prints
# "apply question asked" and takes it with Return (OK). Returns 1 when no question came.
answer_apply_question() {
  local question=""
  for _ in $(seq 1 50); do
    question=$(xdotool search --onlyvisible --name "^Warning$" 2>/dev/null | head -1)
    [ -n "$question" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$question" ] || return 1
  echo "apply question asked"
  sleep 0.3
  xdotool windowfocus --sync "$question" 2>/dev/null
  xdotool key --window "$question" Return
  return 0
}

# answer_message NAME: waits up to ten seconds (while the host runs) for a message window named
# NAME (an extended regular expression over the whole name), takes it with Return and prints
# "message answered: NAME" once it has gone. A Return that came before the message took the
# keyboard is given again, at most three times. Returns 1 when no such message came or it stayed.
answer_message() {
  local box="" try
  for _ in $(seq 1 100); do
    box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$box" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || return 1
    sleep 0.1
  done
  [ -n "$box" ] || return 1
  for try in 1 2 3; do
    sleep 0.3
    xdotool windowfocus --sync "$box" 2>/dev/null
    sleep 0.2
    xdotool key --window "$box" Return 2>/dev/null
    for _ in $(seq 1 20); do
      if ! xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -qx "$box"; then
        echo "message answered: $1"
        return 0
      fi
      sleep 0.1
    done
  done
  return 1
}
