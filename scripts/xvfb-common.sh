# Sourced by the Xvfb drivers (scripts/xvfb-*.sh, tests/editor/window/*.sh).
#
# start_editor HOST PLUGIN INPUT OUTPUT: runs quorvane-host with the plug-in in the background
# (HOST_PID; a host still running after five minutes is ended, so no driver waits forever) and
# waits up to a minute for the editor window (WINDOW, empty when it never appeared or the host
# ended first).
start_editor() {
  timeout 300 "$1" "$2" "$3" "$4" &
  HOST_PID=$!
  WINDOW=""
  for _ in $(seq 1 600); do
    WINDOW=$(xdotool search --onlyvisible --name "^NEMRO Quorvane" 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    kill -0 "$HOST_PID" 2>/dev/null || break
    sleep 0.1
  done
}

# Ends the driver with status 1 (after the host) when the editor window did not appear.
require_window() {
  if [ -z "$WINDOW" ]; then
    echo "The editor window did not appear" >&2
    wait "$HOST_PID"
    exit 1
  fi
}
