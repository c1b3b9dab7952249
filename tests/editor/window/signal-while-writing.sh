#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb), presses Apply
# (Ctrl+S) in the editor window as a user would, waits until the host says it writes the
# output (the host holds the complete output before it takes its name: --hold-output), then
# sends the host the given signal and waits for it to end.
# Prints "host status N" (the host's exit status, 128 + the signal when a signal ended it).
# Exit status: 0, or 2 when a step failed (the reason on standard error).
#
#   bash signal-while-writing.sh HOST PLUGIN INPUT OUTPUT SIGNAL
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SIG="$5"
LOG="$(dirname "$OUT")/host.log"
"$HOST" --hold-output 120 "$PLUGIN" "$IN" "$OUT" >"$LOG" 2>&1 &
HOST_PID=$!
# No run waits for good: a host still there after three minutes is ended (the guard ends with
# the host, leaving nothing behind).
(
  for _ in $(seq 1 1800); do
    kill -0 "$HOST_PID" 2>/dev/null || exit 0
    sleep 0.1
  done
  kill -KILL "$HOST_PID" 2>/dev/null
) &
GUARD=$!
fail() {
  echo "$1" >&2
  kill -KILL "$HOST_PID" 2>/dev/null
  wait "$HOST_PID" 2>/dev/null
  wait "$GUARD" 2>/dev/null
  cat "$LOG" >&2
  exit 2
}
source "$(dirname "$0")/../../../scripts/xvfb-common.sh"
wait_for_window
[ -n "$WINDOW" ] || fail "The editor window did not appear"
window_drawn || fail "The editor window does not settle" # the first frames
press "$WINDOW" ctrl+s || fail "Apply was not pressed"
WRITING=""
for _ in $(seq 1 600); do
  grep -q "quorvane-host: writing" "$LOG" && WRITING=1 && break
  kill -0 "$HOST_PID" 2>/dev/null || break
  sleep 0.1
done
[ -n "$WRITING" ] || fail "The host did not begin to write"
echo "host writing"
kill -"$SIG" "$HOST_PID"
wait "$HOST_PID"
STATUS=$?
wait "$GUARD" 2>/dev/null
cat "$LOG"
echo "host status $STATUS"
