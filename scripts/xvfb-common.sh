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

# start_editor HOST PLUGIN INPUT OUTPUT: runs quorvane-host with the plug-in in the background
# (HOST_PID; a host still running after five minutes is ended, so no driver waits forever) and
# waits for the editor window (wait_for_window).
start_editor() {
  timeout 300 "$1" "$2" "$3" "$4" &
  HOST_PID=$!
  wait_for_window
}

# focus_editor: lets the window draw its first frames, gives it the keyboard (there is no window
# manager) and reads its geometry (X, Y, WIDTH, HEIGHT).
focus_editor() {
  sleep 1 # the first frames
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null
  eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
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
