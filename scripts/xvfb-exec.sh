#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb), as `xvfb-run -a` does, without its race:
# xvfb-run -a picks the first display number whose lock file is missing and starts the server on
# it, so two runs that start together can pick the same number, and one of them then talks to the
# other's server (or to none, once that one ends). Here the server claims a free number itself
# (-displayfd: it tries the numbers in turn and tells the one it holds once it accepts
# connections), and the command starts only after that. Clients authenticate with a fresh cookie
# from a private authority file, as under xvfb-run.
#
#   bash scripts/xvfb-exec.sh [-s "SERVER ARGUMENTS"] COMMAND [ARGUMENTS...]
#
# The server arguments default to "-screen 0 1280x1024x24". Exit status: the command's; 1 when
# no server could be started (its messages go to standard error).
set -uo pipefail
server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  server_args="$2"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: xvfb-exec.sh [-s \"SERVER ARGUMENTS\"] COMMAND [ARGUMENTS...]" >&2
  exit 2
fi
dir="$(mktemp -d "${TMPDIR:-/tmp}/xvfb-exec.XXXXXX")" || exit 1
server=""
child=""
cleanup() {
  if [ -n "$child" ]; then
    kill "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

cookie="$(mcookie)" || exit 1
# The server loads every cookie of its authority file whatever display the entry names; the
# client's file needs the entry under the display the server took, known only once it runs.
: >"$dir/server"
xauth -q -f "$dir/server" add ":0" . "$cookie" || exit 1
mkfifo "$dir/ready" || exit 1
# shellcheck disable=SC2086 # the server arguments are words
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset fails (a driver polling with xdotool while the editor starts made the
# editor's first connection fail now and then: "Could not load the Qt platform plugin xcb").
Xvfb -displayfd 3 -auth "$dir/server" -nolisten tcp -noreset $server_args 3>"$dir/ready" 2>"$dir/server.log" &
server=$!
display=""
# Returns once the server wrote its number, or with nothing when it ended without one.
read -r display <"$dir/ready"
if ! [[ "$display" =~ ^[0-9]+$ ]]; then
  echo "xvfb-exec: the X server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
export XAUTHORITY="$dir/client"
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add ":$display" . "$cookie" || exit 1
export DISPLAY=":$display"
# In the background, so that a signal to this script (a timeout, ctest ending the test) ends the
# command and the server at once instead of after the command.
"$@" &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
