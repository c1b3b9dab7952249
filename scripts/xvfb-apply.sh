#!/usr/bin/env bash
# Runs quorvane-host with the plug-in on a display without a person (Xvfb): waits for the
# editor window, saves a screenshot of it, then acts as a user would: "apply" presses Ctrl+S
# (Apply), "quit" presses Ctrl+Q (closes the window: Cancel), "edit-close-cancel" and
# "edit-close-discard" select all (an edit), close the window and answer the question with
# Escape (then Apply) or "Don't apply". Waits for the host to finish.
# Exit status: the host's.
#
#   bash scripts/xvfb-apply.sh HOST PLUGIN INPUT OUTPUT SCREENSHOT [apply|quit|edit-close-cancel|edit-close-discard]
set -uo pipefail
HOST="$1" PLUGIN="$2" IN="$3" OUT="$4" SHOT="$5" ACTION="${6:-apply}"
"$HOST" "$PLUGIN" "$IN" "$OUT" &
HOST_PID=$!
WINDOW=""
for _ in $(seq 1 600); do
  WINDOW=$(xdotool search --onlyvisible --name "^NEMRO Quorvane" 2>/dev/null | head -1)
  [ -n "$WINDOW" ] && break
  kill -0 "$HOST_PID" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$WINDOW" ]; then
  echo "The editor window did not appear" >&2
  wait "$HOST_PID"
  exit 1
fi
sleep 1 # the first frames
if [ -n "$SHOT" ]; then import -window "$WINDOW" "$SHOT" || echo "No screenshot taken" >&2; fi
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
# Waits for the close question ("Attention") and answers it with the given keys.
answer_close_question() {
  local question=""
  for _ in $(seq 1 100); do
    question=$(xdotool search --onlyvisible --name "^Attention$" 2>/dev/null | head -1)
    [ -n "$question" ] && break
    sleep 0.1
  done
  if [ -z "$question" ]; then
    echo "The close question did not appear" >&2
    return 1
  fi
  echo "close question asked"
  xdotool windowfocus --sync "$question" 2>/dev/null
  xdotool key --window "$question" "$@"
  sleep 0.5
}
case "$ACTION" in
  quit) xdotool key --window "$WINDOW" ctrl+q ;;
  # An edit (select all), then closing: the question comes; Escape keeps the window and its
  # edits, and Apply then gives the image back.
  edit-close-cancel)
    xdotool key --window "$WINDOW" ctrl+a
    sleep 0.3
    xdotool key --window "$WINDOW" ctrl+q
    answer_close_question Escape
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null
    xdotool key --window "$WINDOW" ctrl+s ;;
  # The same, answered with "Don't apply": the host keeps its image.
  edit-close-discard)
    xdotool key --window "$WINDOW" ctrl+a
    sleep 0.3
    xdotool key --window "$WINDOW" ctrl+q
    answer_close_question alt+d ;;
  *) xdotool key --window "$WINDOW" ctrl+s ;;
esac
wait "$HOST_PID"
